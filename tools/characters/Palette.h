/*
 * Fills a shared set of named colours by passing sRGB hex values through Hex, which stores them as
 * linear RGBA with alpha at its default of 1. Being inline, each constant is one object shared by
 * every source file that includes the header. Hex is not constexpr, so the values are computed at
 * run time during static initialisation and can't be used in constant expressions.
 */
#pragma once

// The colours of the generated models, picked in sRGB.

#include "tools/characters/Mesh.h"

namespace characters::palette {

// Linear numbers come out lower than the hex suggests: F5, C0, 9A is 0.96, 0.75, 0.60 in sRGB but
// about 0.91, 0.53, 0.32 here. Blend and light these values as they are, without converting them
// again.
inline const glm::vec4 kSkin = Hex(0xF5C09A);
inline const glm::vec4 kSkinShade = Hex(0xE59A7A);
inline const glm::vec4 kBlush = Hex(0xF59A8C);
inline const glm::vec4 kLip = Hex(0x8A3A32);
inline const glm::vec4 kEyeWhite = Hex(0xFBFBF8);
inline const glm::vec4 kIris = Hex(0x2B211C);
inline const glm::vec4 kBrow = Hex(0x4A3022);
inline const glm::vec4 kBriefs = Hex(0x2D3A66);
inline const glm::vec4 kWristband = Hex(0x27B3C8);
inline const glm::vec4 kSock = Hex(0xF7F6F0);
// Same value as kWristband, but a separate constant: recolouring one leaves the other unchanged.
inline const glm::vec4 kSockStripe = Hex(0x27B3C8);
inline const glm::vec4 kShoeUpper = Hex(0xFF6A3D);
inline const glm::vec4 kShoeWhite = Hex(0xF7F6F2);
inline const glm::vec4 kShoeTongue = Hex(0xE8553A);
// Equal to kBriefs in the same way, so a change meant for both must be made twice.
inline const glm::vec4 kShoeCollar = Hex(0x2D3A66);
inline const glm::vec4 kSoleTread = Hex(0x8C8F99);

}  // namespace characters::palette

namespace characters::palette {

inline const glm::vec4 kHairBrown = Hex(0x6B4226);
inline const glm::vec4 kHairPink = Hex(0xEC3F8E);
inline const glm::vec4 kHairBlack = Hex(0x2C2422);
inline const glm::vec4 kHairDark = Hex(0x3D2B22);
inline const glm::vec4 kHairGinger = Hex(0xDB7F2C);
inline const glm::vec4 kHairBand = Hex(0xD8344A);
inline const glm::vec4 kLeather = Hex(0x7A4A2A);

inline const glm::vec4 kShortsRed = Hex(0xE54B3F);
inline const glm::vec4 kShortsStripe = Hex(0xF8F5EE);
inline const glm::vec4 kSweatGrey = Hex(0x9098A6);
inline const glm::vec4 kSweatCuff = Hex(0x5C6372);
inline const glm::vec4 kTightsRed = Hex(0xE03A45);
inline const glm::vec4 kTightsCream = Hex(0xF6EEDC);
inline const glm::vec4 kDenim = Hex(0x3D6FB8);
inline const glm::vec4 kDenimLight = Hex(0x6E98D6);
inline const glm::vec4 kBrass = Hex(0xF0C04A);
inline const glm::vec4 kTartanRed = Hex(0xB8262F);
inline const glm::vec4 kTartanGreen = Hex(0x1F5A3A);
inline const glm::vec4 kTartanNavy = Hex(0x1E2A55);
inline const glm::vec4 kTartanYellow = Hex(0xF2C84B);
inline const glm::vec4 kFurWhite = Hex(0xF1EDE4);
inline const glm::vec4 kSilver = Hex(0xD7DBE2);

}  // namespace characters::palette

namespace characters::palette {

inline const glm::vec4 kChrome = Hex(0xC9CED6);
inline const glm::vec4 kKnurl = Hex(0x8D939C);
inline const glm::vec4 kStaveLight = Hex(0xC07F44);
inline const glm::vec4 kStaveDark = Hex(0xA86A33);
inline const glm::vec4 kLid = Hex(0x8E5A2B);
inline const glm::vec4 kHoop = Hex(0x4B515B);

}  // namespace characters::palette
