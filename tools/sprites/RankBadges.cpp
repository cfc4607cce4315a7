#include "tools/sprites/Sprites.h"
namespace sprites {
void AddRankBadges(SpriteList&) {}
}
