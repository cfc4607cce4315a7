#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The body parts and stats the game trains. The enumeration names are part of
// the save format (the stored "CurrentPart" text and the composed level keys).
enum class TypePart : std::int32_t { Arm = 0, Leg = 1, Body = 2 };
enum class TypeStats : std::int32_t { Stamina = 0, Speed = 1, Weight = 2 };

inline constexpr std::array<TypePart, 3> kAllParts{TypePart::Arm, TypePart::Leg, TypePart::Body};
inline constexpr std::array<TypeStats, 3> kAllStats{TypeStats::Stamina, TypeStats::Speed,
                                                    TypeStats::Weight};

constexpr std::string_view NameOf(TypePart part) {
    switch (part) {
        case TypePart::Arm:
            return "Arm";
        case TypePart::Leg:
            return "Leg";
        case TypePart::Body:
            return "Body";
    }
    return "Arm";
}

constexpr std::string_view NameOf(TypeStats stat) {
    switch (stat) {
        case TypeStats::Stamina:
            return "Stamina";
        case TypeStats::Speed:
            return "Speed";
        case TypeStats::Weight:
            return "Weight";
    }
    return "Stamina";
}

constexpr std::optional<TypePart> ParseTypePart(std::string_view name) {
    for (TypePart part : kAllParts)
        if (NameOf(part) == name) return part;
    return std::nullopt;
}

// Phase of a keg tossing match, carried by the match screen's update event.
enum class StatusKegTossing : std::int32_t { Ready = 0, Throw = 1, Result = 2 };

// Pose of the character shown inside a popup.
enum class StatusAnimPlayerOnUi : std::int32_t { Idle = 0, Sad = 1, Happy = 2 };
