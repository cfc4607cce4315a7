// The implementations of the single-header libraries the engine uses, stb's
// image reader and writer and tinygltf, compiled once here into the game
// itself: as shared libraries they stay mapped, and partly resident, for the
// game's whole life, and libstb carries every other stb library besides.
// Their own code is built without our warnings (see CMakeLists.txt).
// The game's pictures are PNG; an artist's glTF textures may be JPEG too.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

// tinygltf reads and writes images with the stb included above.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
