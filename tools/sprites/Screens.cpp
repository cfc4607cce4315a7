#include "tools/sprites/Sprites.h"
namespace sprites {
void AddScreens(SpriteList&, const Font&) {}
}
