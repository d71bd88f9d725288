#pragma once

#include "engine/core/Component.hpp"
#include "engine/nav/NavMeshData.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace atl::engine {

/// The navigation surface of a scene: rebuilt at run time (`BuildNavMesh`)
/// from the active `NavShape`s, and what agents walk and `NavMesh::…`
/// queries ask. The first enabled surface is the active one. Main loop only.
class NavMeshSurface final : public Component {
public:
    ~NavMeshSurface() override;

    /// The surface agents use: the first enabled one, or null.
    [[nodiscard]] static NavMeshSurface* active();

    /// Rebuilds from every active `NavShape` of the loaded scenes (or, with
    /// `collectChildrenOnly`, those under this object). False when nothing
    /// walkable was found; agents then hold still until the next rebuild.
    bool BuildNavMesh();
    /// Rebuilds from polygons in world units.
    bool BuildNavMesh(std::span<const NavPolygon> polygons);
    /// Forgets the mesh.
    void RemoveData();

    [[nodiscard]] bool collectChildrenOnly() const { return collectChildrenOnly_; }
    void SetCollectChildrenOnly(bool only) { collectChildrenOnly_ = only; }

    [[nodiscard]] NavMeshData& data() { return data_; }
    [[nodiscard]] const NavMeshData& data() const { return data_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    NavMeshData data_;
    std::vector<NavPolygon> scratch_;
    bool collectChildrenOnly_ = false;
};

} // namespace atl::engine
