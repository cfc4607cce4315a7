#pragma once

#include <stdexcept>

namespace characters {

template <typename Shape>
MeshData BuildWithTargets(const std::function<MeshData(const Shape&)>& build, const Shape& base,
                          const std::vector<std::pair<std::string, Shape>>& targets) {
    MeshData mesh = build(base);
    for (const auto& [name, shape] : targets) {
        MeshData other = build(shape);
        if (other.position.size() != mesh.position.size() || other.index != mesh.index)
            throw std::logic_error("target " + name + " changes the topology");
        MorphTarget target;
        target.name = name;
        target.position.resize(mesh.position.size());
        target.normal.resize(mesh.position.size());
        for (std::size_t i = 0; i < mesh.position.size(); ++i) {
            target.position[i] = other.position[i] - mesh.position[i];
            target.normal[i] = other.normal[i] - mesh.normal[i];
        }
        mesh.targets.push_back(std::move(target));
    }
    return mesh;
}

}  // namespace characters
