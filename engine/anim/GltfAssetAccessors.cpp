// Accessors: typed views into a glTF file's buffers, read as doubles.
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/anim/GltfAssetImport.h"
#include "engine/core/Log.h"

namespace engine::gltf {
namespace {

// Turns a glTF accessor index into a flat array of doubles, checking bounds against the file's
// buffers before any byte is read. Fetch drives the work: Locate turns a buffer view and offset
// into a Span, Read walks that Span through ReadComponent, and ApplySparse overwrites single
// elements with replacements found the same way. Attribute wraps Fetch for named vertex data. Read
// has no checks of its own, so its Span must come from a Locate call that succeeded with the same
// component type, component count and element count. Failures are logged and come back as false.
double ReadComponent(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied rather than cast, because a buffer offset need not be aligned for the type;
            // the wider integers below do the same.
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return normalized ? *p / 255.0 : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<std::int8_t>(*p);
            // The signed range has one extra negative value: -128 / 127 is about -1.008, so it is
            // clamped to -1.
            return normalized ? std::max(v / 127.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? v / 65535.0 : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t v;
            std::memcpy(&v, p, sizeof v);
            return normalized ? std::max(v / 32767.0, -1.0) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            // A double holds each 32-bit integer exactly, so indices survive the trip through
            // doubles.
            return v;
        }
        default:
            return 0.0;
    }
}

// Bytes per component, with 0 as the signal for a type that cannot be read. Locate turns that 0
// into an error, so a type added here needs a case in ReadComponent too, or it would read as
// zeros.
int ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
            return 4;
        default:  // doubles and unknown types are not glTF 2.0 accessor types
            return 0;
    }
}

}  // namespace

Accessors::Accessors(const tinygltf::Model& model, std::string source)
    : model_(model), source_(std::move(source)) {
    // An element takes at least one byte, so the total byte count is an upper limit on the
    // elements the buffers could back. Fetch holds accessors without a buffer view to it.
    for (const tinygltf::Buffer& buffer : model_.buffers) maxElements_ += buffer.data.size();
}

void Accessors::Error(const std::string& reason) const {
    Log::Error("glTF " + source_ + ": " + reason);
}

// Resolves a view and an offset within it to a first byte, stride and component size, and proves
// that count elements fit. components must be at least 1, since a zero element size could leave a
// zero stride to divide by. On false, out may be partly filled and must not be used.
bool Accessors::Locate(int viewIndex, std::size_t byteOffset, int componentType, int components,
                       std::size_t count, const std::string& what, Span& out) const {
    if (viewIndex < 0 || static_cast<std::size_t>(viewIndex) >= model_.bufferViews.size()) {
        Error(what + " uses buffer view " + std::to_string(viewIndex) + ", which is missing");
        return false;
    }
    const tinygltf::BufferView& view = model_.bufferViews[static_cast<std::size_t>(viewIndex)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model_.buffers.size()) {
        Error(what + " uses buffer " + std::to_string(view.buffer) + ", which is missing");
        return false;
    }
    const std::vector<unsigned char>& bytes =
        model_.buffers[static_cast<std::size_t>(view.buffer)].data;
    out.componentSize = ComponentSize(componentType);
    if (out.componentSize == 0) {
        Error(what + " has an unknown component type " + std::to_string(componentType));
        return false;
    }
    const std::size_t element =
        static_cast<std::size_t>(out.componentSize) * static_cast<std::size_t>(components);
    // A stride of 0 means tightly packed, so elements follow each other at their own size.
    out.stride = view.byteStride ? view.byteStride : element;
    // Each sum is checked on its own so that no offset wraps around.
    const std::size_t viewEnd =
        view.byteOffset <= bytes.size() && view.byteLength <= bytes.size() - view.byteOffset
            ? view.byteOffset + view.byteLength
            : bytes.size();
    // A view that overruns its buffer is cut at the buffer's end: with 100 bytes, offset 40 and
    // length 80, viewEnd is 100. The first test here also keeps the subtraction in the second from
    // wrapping.
    const bool startsInside = view.byteOffset <= viewEnd && byteOffset <= viewEnd - view.byteOffset;
    const std::size_t start = startsInside ? view.byteOffset + byteOffset : viewEnd;
    // An empty range reads nothing, so it passes even when its offset lies outside; start then
    // falls back to viewEnd, which stays within the buffer.
    if (count > 0) {
        // The last element must end inside the view (and the buffer).
        const bool fits = startsInside && element <= viewEnd - start &&
                          count - 1 <= (viewEnd - start - element) / out.stride;
        // The last element needs only its own bytes, not a full stride. Three 12-byte elements at
        // stride 16 in 44 bytes give (44 - 12) / 16 = 2, which equals count - 1 and fits; with 43
        // bytes the result is 1 and it fails.
        if (!fits) {
            Error(what + " reaches past the end of its buffer");
            return false;
        }
    }
    out.first = bytes.data() + start;
    return true;
}

// Unpacks strided elements into a packed array, so interleaved data comes out contiguous. With 3
// components, component 1 of element 2 lands in out[7]. The caller provides room for count *
// components doubles.
void Accessors::Read(const Span& span, int componentType, bool normalized, int components,
                     std::size_t count, double* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = span.first + i * span.stride;
        for (int c = 0; c < components; ++c)
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                ReadComponent(p + static_cast<std::size_t>(c * span.componentSize), componentType,
                              normalized);
    }
}

// Reads a whole accessor into out, with sparse replacements applied. On false, out may hold
// partial data, so callers must drop it.
bool Accessors::Fetch(int index, const std::string& what, Values& out) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
        Error(what + " uses accessor " + std::to_string(index) + ", which is missing");
        return false;
    }
    const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(index)];
    out.components = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
    if (out.components <= 0) {
        Error(what + " has an unknown element type");
        return false;
    }
    Span span;
    if (a.bufferView >= 0) {
        if (!Locate(a.bufferView, a.byteOffset, a.componentType, out.components, a.count, what,
                    span))
            return false;
    } else if (a.count > maxElements_) {
        // Zeros with no bytes behind them: a count no buffer could back is
        // a broken file, not a reason to allocate gigabytes.
        Error(what + " claims " + std::to_string(a.count) + " elements, more than the " +
              std::to_string(maxElements_) + " bytes of the file's buffers");
        return false;
    }
    out.count = a.count;
    // The zero fill is also the result for an accessor without a buffer view, and the base that
    // its sparse values patch.
    out.data.assign(out.count * static_cast<std::size_t>(out.components), 0.0);
    if (a.bufferView >= 0)
        Read(span, a.componentType, a.normalized, out.components, out.count, out.data.data());
    return !a.sparse.isSparse || ApplySparse(a, what, out);
}

// Patches the base values already in out: n indices come from one view and n elements from
// another, paired by position. If an index repeats, the later value wins.
bool Accessors::ApplySparse(const tinygltf::Accessor& a, const std::string& what,
                            Values& out) const {
    // Every sparse count is checked against the accessor it patches and the
    // bytes of both of its views before anything is allocated.
    if (a.sparse.count < 1 || static_cast<std::size_t>(a.sparse.count) > out.count) {
        Error(what + " has " + std::to_string(a.sparse.count) + " sparse values for " +
              std::to_string(out.count) + " elements");
        return false;
    }
    // Checked before the casts to size_t below, which would turn a negative offset into a huge
    // one.
    if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0) {
        Error(what + " has a negative sparse byte offset");
        return false;
    }
    const auto n = static_cast<std::size_t>(a.sparse.count);
    const int indexType = a.sparse.indices.componentType;
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        Error(what + " has sparse indices of component type " + std::to_string(indexType) +
              ", which is not an unsigned integer");
        return false;
    }
    Span indexSpan, valueSpan;
    if (!Locate(a.sparse.indices.bufferView, static_cast<std::size_t>(a.sparse.indices.byteOffset),
                indexType, 1, n, what + " (sparse indices)", indexSpan) ||
        !Locate(a.sparse.values.bufferView, static_cast<std::size_t>(a.sparse.values.byteOffset),
                a.componentType, out.components, n, what + " (sparse values)", valueSpan))
        return false;
    // Both Locate calls have passed, so n is backed by real bytes and these allocations stay in
    // proportion to the file.
    std::vector<double> where(n);
    std::vector<double> values(n * static_cast<std::size_t>(out.components));
    Read(indexSpan, indexType, false, 1, n, where.data());
    Read(valueSpan, a.componentType, a.normalized, out.components, n, values.data());
    const auto width = static_cast<std::ptrdiff_t>(out.components);
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(where[i]);
        // Indices are checked one at a time as they are applied, so a bad one leaves the earlier
        // patches in out; the false result makes the whole accessor unusable.
        if (at >= out.count) {
            Error(what + " has a sparse index past its end");
            return false;
        }
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(i) * width, width,
                    out.data.begin() + static_cast<std::ptrdiff_t>(at) * width);
    }
    return true;
}

// Fetches one vertex attribute if the mesh has it. An absent name returns false without a message,
// while a broken accessor is logged, so the caller can treat both as having no such data.
// components lists the accepted widths: {3, 4} would take three or four values per vertex.
bool Accessors::Attribute(const std::map<std::string, int>& attributes, const char* name,
                          std::initializer_list<int> components, std::size_t vertices,
                          const std::string& where, Values& out) const {
    const auto it = attributes.find(name);
    if (it == attributes.end()) return false;
    const std::string what = where + " " + name;
    if (!Fetch(it->second, what, out)) return false;
    if (std::find(components.begin(), components.end(), out.components) == components.end() ||
        out.count != vertices) {
        Error(what + " does not have one value of the right size per vertex; it is ignored");
        return false;
    }
    return true;
}

}  // namespace engine::gltf
