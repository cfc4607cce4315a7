// The glTF reader the desktop build links from Debian's libtinygltf.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
