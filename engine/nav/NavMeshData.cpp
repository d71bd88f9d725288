#include "engine/nav/NavMeshData.hpp"

#include "engine/core/Log.hpp"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace atl::engine {
namespace {

// Points closer than this are one vertex; a corner this close to another
// polygon's edge splits that edge.
constexpr float kWeldTolerance = 1e-3f;
constexpr int kMaxAreas = 16;  // Detour's polygon flags are 16 bits: one per area
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
constexpr unsigned short kNoNeighbour = 0xffff;
// The mesh is flat at height 0; Detour wants a box with some height around it.
constexpr float kHalfHeight = 1.0f;

// World (x, y) lies in Detour's ground plane (x, z); y is Detour's up.
void ToDt(Vec2 p, float* out) {
    out[0] = p.x;
    out[1] = 0;
    out[2] = p.y;
}
Vec2 FromDt(const float* p) { return {p[0], p[2]}; }

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

struct EdgeRecord {
    std::uint64_t key;  // (smaller vertex << 32) | larger vertex
    int poly;
    int edge;
    bool operator<(const EdgeRecord& o) const { return key != o.key ? key < o.key : poly < o.poly; }
};

/// Open-addressed table from a weld cell to the first vertex in it (the
/// rest are chained through `next`).
class WeldGrid {
public:
    void Reset(std::size_t points) {
        std::size_t size = 64;
        while (size < points * 2) size <<= 1;
        keys_.assign(size, kEmpty);
        heads_.assign(size, -1);
        mask_ = size - 1;
    }
    int& Head(std::int64_t cx, std::int64_t cy) {
        const std::uint64_t key = (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
        while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask_;
        keys_[i] = key;
        return heads_[i];
    }
    int Find(std::int64_t cx, std::int64_t cy) const {
        const std::uint64_t key = (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
        std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
        while (keys_[i] != kEmpty) {
            if (keys_[i] == key) return heads_[i];
            i = (i + 1) & mask_;
        }
        return -1;
    }

private:
    static constexpr std::uint64_t kEmpty = ~0ull;
    std::vector<std::uint64_t> keys_;
    std::vector<int> heads_;
    std::size_t mask_ = 0;
};

} // namespace

struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::array<float, kMaxAreas> areaCost{};
    int polygonCount = 0;

    // Scratch kept between builds so a rebuild allocates little.
    std::vector<Vec2> verts;
    std::vector<int> weldNext;
    WeldGrid weld;
    std::vector<std::vector<int>> polys;  // welded vertex indices, clockwise
    std::vector<int> areas;
    std::vector<EdgeRecord> edges;

    Impl() {
        areaCost.fill(1.0f);
        query = dtAllocNavMeshQuery();
    }
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    void Reset() {
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        polygonCount = 0;
    }

    dtQueryFilter Filter(int areaMask) const {
        dtQueryFilter filter;
        filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
        filter.setExcludeFlags(0);
        for (int a = 0; a < kMaxAreas; ++a) filter.setAreaCost(a, areaCost[static_cast<std::size_t>(a)]);
        return filter;
    }

    int Weld(Vec2 p) {
        constexpr float cell = 4 * kWeldTolerance;
        const float fx = p.x / cell;
        const float fy = p.y / cell;
        const auto cx = static_cast<std::int64_t>(std::floor(fx));
        const auto cy = static_cast<std::int64_t>(std::floor(fy));
        // Only a point near its cell's border can have a twin next door.
        constexpr float edge = kWeldTolerance / cell;
        const int x0 = fx - static_cast<float>(cx) < edge ? -1 : 0;
        const int x1 = fx - static_cast<float>(cx) > 1 - edge ? 1 : 0;
        const int y0 = fy - static_cast<float>(cy) < edge ? -1 : 0;
        const int y1 = fy - static_cast<float>(cy) > 1 - edge ? 1 : 0;
        for (int dx = x0; dx <= x1; ++dx) {
            for (int dy = y0; dy <= y1; ++dy) {
                for (int v = weld.Find(cx + dx, cy + dy); v >= 0; v = weldNext[static_cast<std::size_t>(v)]) {
                    const Vec2 d = verts[static_cast<std::size_t>(v)] - p;
                    if (std::abs(d.x) <= kWeldTolerance && std::abs(d.y) <= kWeldTolerance) return v;
                }
            }
        }
        const int index = static_cast<int>(verts.size());
        verts.push_back(p);
        int& head = weld.Head(cx, cy);
        weldNext.push_back(head);
        head = index;
        return index;
    }

    void CollectEdges() {
        edges.clear();
        for (std::size_t p = 0; p < polys.size(); ++p) {
            const auto& poly = polys[p];
            for (std::size_t e = 0; e < poly.size(); ++e) {
                const auto a = static_cast<std::uint32_t>(poly[e]);
                const auto b = static_cast<std::uint32_t>(poly[(e + 1) % poly.size()]);
                const std::uint64_t key = a < b ? (std::uint64_t{a} << 32) | b : (std::uint64_t{b} << 32) | a;
                edges.push_back({key, static_cast<int>(p), static_cast<int>(e)});
            }
        }
        std::sort(edges.begin(), edges.end());
    }

    /// Splits edges that no other polygon shares at the welded vertices lying
    /// on them (a big tile beside two small ones, or staggered rows whose
    /// edges meet half-way). Returns whether anything was split.
    bool SplitOpenEdges() {
        // Vertices bucketed on a uniform grid about one edge long.
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        for (Vec2 v : verts) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        double total = 0;
        for (const EdgeRecord& e : edges) {
            total += (verts[e.key >> 32] - verts[e.key & 0xffffffffu]).Length();
        }
        const float cell = std::max(0.01f, static_cast<float>(total / static_cast<double>(std::max<std::size_t>(1, edges.size()))));
        const int gw = std::max(1, static_cast<int>((maxX - minX) / cell) + 1);
        const int gh = std::max(1, static_cast<int>((maxY - minY) / cell) + 1);
        if (static_cast<std::int64_t>(gw) * gh > 4'000'000) return false;  // absurd spread: leave as is
        std::vector<int> start(static_cast<std::size_t>(gw * gh + 1), 0);
        auto cellOf = [&](Vec2 v) {
            const int x = std::clamp(static_cast<int>((v.x - minX) / cell), 0, gw - 1);
            const int y = std::clamp(static_cast<int>((v.y - minY) / cell), 0, gh - 1);
            return y * gw + x;
        };
        for (Vec2 v : verts) ++start[static_cast<std::size_t>(cellOf(v)) + 1];
        for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
        std::vector<int> items(verts.size());
        {
            std::vector<int> fill(start.begin(), start.end() - 1);
            for (std::size_t v = 0; v < verts.size(); ++v) {
                items[static_cast<std::size_t>(fill[static_cast<std::size_t>(cellOf(verts[v]))]++)] = static_cast<int>(v);
            }
        }

        struct Split {
            int poly;
            int edge;
            float t;
            int vertex;
        };
        std::vector<Split> splits;
        for (std::size_t i = 0; i < edges.size(); ++i) {
            const bool shared = (i > 0 && edges[i - 1].key == edges[i].key) ||
                                (i + 1 < edges.size() && edges[i + 1].key == edges[i].key);
            if (shared) continue;
            const EdgeRecord& e = edges[i];
            const auto& poly = polys[static_cast<std::size_t>(e.poly)];
            const int ia = poly[static_cast<std::size_t>(e.edge)];
            const int ib = poly[(static_cast<std::size_t>(e.edge) + 1) % poly.size()];
            const Vec2 a = verts[static_cast<std::size_t>(ia)];
            const Vec2 b = verts[static_cast<std::size_t>(ib)];
            const Vec2 ab = b - a;
            const float len2 = Dot(ab, ab);
            if (len2 <= 0) continue;
            const float len = std::sqrt(len2);
            const int cx0 = std::clamp(static_cast<int>((std::min(a.x, b.x) - kWeldTolerance - minX) / cell), 0, gw - 1);
            const int cx1 = std::clamp(static_cast<int>((std::max(a.x, b.x) + kWeldTolerance - minX) / cell), 0, gw - 1);
            const int cy0 = std::clamp(static_cast<int>((std::min(a.y, b.y) - kWeldTolerance - minY) / cell), 0, gh - 1);
            const int cy1 = std::clamp(static_cast<int>((std::max(a.y, b.y) + kWeldTolerance - minY) / cell), 0, gh - 1);
            for (int cy = cy0; cy <= cy1; ++cy) {
                for (int cx = cx0; cx <= cx1; ++cx) {
                    const auto c = static_cast<std::size_t>(cy * gw + cx);
                    for (int k = start[c]; k < start[c + 1]; ++k) {
                        const int v = items[static_cast<std::size_t>(k)];
                        if (v == ia || v == ib) continue;
                        const Vec2 ap = verts[static_cast<std::size_t>(v)] - a;
                        const float t = Dot(ap, ab) / len2;
                        if (t * len <= kWeldTolerance || (1 - t) * len <= kWeldTolerance) continue;
                        if (std::abs(Cross(ab, ap)) / len > kWeldTolerance) continue;
                        splits.push_back({e.poly, e.edge, t, v});
                    }
                }
            }
        }
        if (splits.empty()) return false;
        std::sort(splits.begin(), splits.end(), [](const Split& x, const Split& y) {
            if (x.poly != y.poly) return x.poly < y.poly;
            if (x.edge != y.edge) return x.edge > y.edge;  // back to front: indices stay valid
            return x.t > y.t;
        });
        for (const Split& s : splits) {
            auto& poly = polys[static_cast<std::size_t>(s.poly)];
            poly.insert(poly.begin() + s.edge + 1, s.vertex);
        }
        return true;
    }

    /// Whether ring corner k lies on the straight line through its neighbours.
    bool Straight(const std::vector<int>& ring, std::size_t k) const {
        const std::size_t n = ring.size();
        const Vec2 a = verts[static_cast<std::size_t>(ring[(k + n - 1) % n])];
        const Vec2 b = verts[static_cast<std::size_t>(ring[k])];
        const Vec2 c = verts[static_cast<std::size_t>(ring[(k + 1) % n])];
        const float len = (c - a).Length();
        return len <= 0 || std::abs(Cross(b - a, c - a)) / len <= kWeldTolerance;
    }

    float TwiceArea(const std::vector<int>& ring) const {
        float a = 0;
        for (std::size_t i = 0; i < ring.size(); ++i) {
            a += Cross(verts[static_cast<std::size_t>(ring[i])], verts[static_cast<std::size_t>(ring[(i + 1) % ring.size()])]);
        }
        return a;
    }

    /// Cuts polygons Detour would mishandle into convex pieces: more corners
    /// than it holds, or corners on a straight side (where a neighbour's edge
    /// ends half-way, like the staggered columns' tiles). Detour's ray and
    /// surface walks pick the first of two collinear edges they cross, so a
    /// straight corner would send them to the wrong neighbour. A ring with two
    /// such corners is cut along the chord between them; any other is cut
    /// around its centre, each piece under a half turn, ending at every
    /// straight corner.
    void DecomposePolygons() {
        const std::size_t count = polys.size();
        std::vector<std::size_t> straight;
        for (std::size_t p = 0; p < count; ++p) {
            const std::vector<int> ring = polys[p];
            const std::size_t n = ring.size();
            straight.clear();
            for (std::size_t k = 0; k < n; ++k) {
                if (Straight(ring, k)) straight.push_back(k);
            }
            if (straight.empty() && n <= static_cast<std::size_t>(DT_VERTS_PER_POLYGON)) continue;
            const int area = areas[p];
            std::vector<std::vector<int>> pieces;
            if (straight.size() == 2) {
                const std::size_t a = straight[0];
                const std::size_t b = straight[1];
                std::vector<int> first(ring.begin() + static_cast<std::ptrdiff_t>(a), ring.begin() + static_cast<std::ptrdiff_t>(b) + 1);
                std::vector<int> second(ring.begin() + static_cast<std::ptrdiff_t>(b), ring.end());
                second.insert(second.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(a) + 1);
                const auto fits = [&](const std::vector<int>& piece) {
                    return piece.size() >= 3 && piece.size() <= static_cast<std::size_t>(DT_VERTS_PER_POLYGON) &&
                           TwiceArea(piece) < -1e-6f;
                };
                if (fits(first) && fits(second)) {
                    pieces.push_back(std::move(first));
                    pieces.push_back(std::move(second));
                }
            }
            if (pieces.empty()) {
                Vec2 c{};
                for (int v : ring) c += verts[static_cast<std::size_t>(v)];
                c = c / static_cast<float>(n);
                const int centre = static_cast<int>(verts.size());
                verts.push_back(c);
                weldNext.push_back(-1);
                const std::size_t s = straight.empty() ? 0 : straight.front();
                std::size_t done = 0;  // ring corners walked past s
                while (done < n) {
                    const std::size_t i = (s + done) % n;
                    std::vector<int> piece{centre, ring[i]};
                    const Vec2 firstDir = verts[static_cast<std::size_t>(ring[i])] - c;
                    while (done < n && piece.size() < static_cast<std::size_t>(DT_VERTS_PER_POLYGON)) {
                        const std::size_t j = (s + done + 1) % n;
                        const Vec2 nextDir = verts[static_cast<std::size_t>(ring[j])] - c;
                        // Clockwise: under a half turn while the cross stays negative.
                        if (piece.size() > 2 && Cross(firstDir, nextDir) >= -kWeldTolerance) break;
                        piece.push_back(ring[j]);
                        ++done;
                        if (std::find(straight.begin(), straight.end(), j) != straight.end()) break;
                    }
                    pieces.push_back(std::move(piece));
                }
            }
            polys[p] = std::move(pieces.front());
            for (std::size_t k = 1; k < pieces.size(); ++k) {
                polys.push_back(std::move(pieces[k]));
                areas.push_back(area);
            }
        }
    }
};

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

void NavMeshData::Clear() {
    impl_->Reset();
    ++version_;
}

bool NavMeshData::empty() const { return impl_->mesh == nullptr; }
int NavMeshData::polygonCount() const { return impl_->polygonCount; }

void NavMeshData::SetAreaCost(int area, float cost) {
    assert(area >= 0 && area < kMaxAreas && "areas are 0…15");
    impl_->areaCost[static_cast<std::size_t>(std::clamp(area, 0, kMaxAreas - 1))] = std::max(1.0f, cost);
}

float NavMeshData::GetAreaCost(int area) const {
    return area >= 0 && area < kMaxAreas ? impl_->areaCost[static_cast<std::size_t>(area)] : 0.0f;
}

bool NavMeshData::Build(std::span<const NavPolygon> polygons) {
    Impl& m = *impl_;
    m.Reset();
    ++version_;
    std::size_t pointCount = 0;
    for (const NavPolygon& p : polygons) pointCount += p.points.size();
    m.verts.clear();
    m.weldNext.clear();
    m.weld.Reset(pointCount);
    m.polys.clear();
    m.areas.clear();

    std::vector<int> ring;
    for (const NavPolygon& p : polygons) {
        if (p.area < 0 || p.area >= kMaxAreas || p.points.size() < 3) continue;
        double twiceArea = 0;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            twiceArea += static_cast<double>(Cross(p.points[i], p.points[(i + 1) % p.points.size()]));
        }
        if (std::abs(twiceArea) < 1e-8) continue;
        ring.clear();
        // Detour wants the corners clockwise seen from above (its up is our screen's out).
        const bool counterClockwise = twiceArea > 0;
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            const Vec2 pt = counterClockwise ? p.points[p.points.size() - 1 - k] : p.points[k];
            const int v = m.Weld(pt);
            if (ring.empty() || ring.back() != v) ring.push_back(v);
        }
        while (ring.size() > 1 && ring.front() == ring.back()) ring.pop_back();
        if (ring.size() < 3) continue;
        m.polys.push_back(ring);
        m.areas.push_back(p.area);
    }
    if (m.polys.empty()) return false;

    m.CollectEdges();
    m.SplitOpenEdges();
    m.DecomposePolygons();
    m.CollectEdges();
    if (m.verts.size() >= 0xffff || m.polys.size() >= 0xffff) {
        Log::Error("Navigation mesh too large: " + std::to_string(m.polys.size()) + " polygons");
        return false;
    }

    // Quantise into Detour's grid: a cell small enough that the island's
    // corners keep their place, large enough that the whole fits in 16 bits.
    float bmin[3] = {FLT_MAX, -kHalfHeight, FLT_MAX};
    float bmax[3] = {-FLT_MAX, kHalfHeight, -FLT_MAX};
    for (Vec2 v : m.verts) {
        bmin[0] = std::min(bmin[0], v.x);
        bmin[2] = std::min(bmin[2], v.y);
        bmax[0] = std::max(bmax[0], v.x);
        bmax[2] = std::max(bmax[2], v.y);
    }
    const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    const float cs = std::max(0.001f, extent / 60000.0f);
    const float ch = 0.01f;
    bmin[0] -= cs;
    bmin[2] -= cs;
    bmax[0] += cs;
    bmax[2] += cs;

    std::vector<unsigned short> dtVerts(m.verts.size() * 3);
    for (std::size_t i = 0; i < m.verts.size(); ++i) {
        dtVerts[i * 3 + 0] = static_cast<unsigned short>(std::lround((m.verts[i].x - bmin[0]) / cs));
        dtVerts[i * 3 + 1] = static_cast<unsigned short>(std::lround((0 - bmin[1]) / ch));
        dtVerts[i * 3 + 2] = static_cast<unsigned short>(std::lround((m.verts[i].y - bmin[2]) / cs));
    }
    constexpr int nvp = DT_VERTS_PER_POLYGON;
    std::vector<unsigned short> dtPolys(m.polys.size() * 2 * nvp, kNoNeighbour);
    std::vector<unsigned short> flags(m.polys.size());
    std::vector<unsigned char> areas(m.polys.size());
    for (std::size_t p = 0; p < m.polys.size(); ++p) {
        for (std::size_t k = 0; k < m.polys[p].size(); ++k) {
            dtPolys[p * 2 * nvp + k] = static_cast<unsigned short>(m.polys[p][k]);
        }
        areas[p] = static_cast<unsigned char>(m.areas[p]);
        // Detour skips polygons whose flags the filter does not include, and
        // a zero flag is never included: the flag is the area's bit.
        flags[p] = static_cast<unsigned short>(1u << m.areas[p]);
    }
    // Edges met by exactly two polygons link them; an edge overlapped by
    // more (overlapping input) links the first two only.
    for (std::size_t i = 0; i + 1 < m.edges.size(); ++i) {
        const EdgeRecord& a = m.edges[i];
        const EdgeRecord& b = m.edges[i + 1];
        if (a.key != b.key || a.poly == b.poly) continue;
        auto& na = dtPolys[static_cast<std::size_t>(a.poly) * 2 * nvp + nvp + static_cast<std::size_t>(a.edge)];
        auto& nb = dtPolys[static_cast<std::size_t>(b.poly) * 2 * nvp + nvp + static_cast<std::size_t>(b.edge)];
        if (na == kNoNeighbour && nb == kNoNeighbour) {
            na = static_cast<unsigned short>(b.poly);
            nb = static_cast<unsigned short>(a.poly);
        }
        ++i;
    }

    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof(params));
    params.verts = dtVerts.data();
    params.vertCount = static_cast<int>(m.verts.size());
    params.polys = dtPolys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = static_cast<int>(m.polys.size());
    params.nvp = nvp;
    params.walkableHeight = 1.0f;
    params.walkableRadius = 0.0f;
    params.walkableClimb = 0.5f;
    std::copy(bmin, bmin + 3, params.bmin);
    std::copy(bmax, bmax + 3, params.bmax);
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        Log::Error("Navigation mesh: Detour refused " + std::to_string(m.polys.size()) + " polygons");
        return false;
    }
    m.mesh = dtAllocNavMesh();
    if (!m.mesh || dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        m.Reset();
        Log::Error("Navigation mesh: Detour could not take the mesh");
        return false;
    }
    const int nodes = std::clamp(static_cast<int>(m.polys.size()) * 2, 2048, 65535);
    if (dtStatusFailed(m.query->init(m.mesh, nodes))) {
        m.Reset();
        Log::Error("Navigation mesh: the path search could not start");
        return false;
    }
    m.polygonCount = static_cast<int>(m.polys.size());
    return true;
}

NavMeshHit NavMeshData::SamplePosition(Vec2 point, float maxDistance, int areaMask) const {
    NavMeshHit result;
    const Impl& m = *impl_;
    if (!m.mesh || maxDistance < 0) return result;
    const dtQueryFilter filter = m.Filter(areaMask);
    float center[3];
    ToDt(point, center);
    const float extents[3] = {maxDistance, kHalfHeight, maxDistance};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(m.query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref) return result;
    const Vec2 p = FromDt(nearest);
    const float distance = (p - point).Length();
    // The search box is square; the promise is a distance.
    if (distance > maxDistance + 1e-5f) return result;
    unsigned char area = 0;
    m.mesh->getPolyArea(ref, &area);
    result.position = Vec3(p.x, p.y, 0);
    result.distance = distance;
    result.mask = 1 << area;
    result.hit = true;
    return result;
}

bool NavMeshData::Raycast(Vec2 from, Vec2 to, int areaMask) const {
    const Impl& m = *impl_;
    if (!m.mesh) return false;
    const dtQueryFilter filter = m.Filter(areaMask);
    float start[3], end[3], nearest[3];
    ToDt(from, start);
    ToDt(to, end);
    const float extents[3] = {kWeldTolerance * 10, kHalfHeight, kWeldTolerance * 10};
    dtPolyRef ref = 0;
    if (dtStatusFailed(m.query->findNearestPoly(start, extents, &filter, &ref, nearest)) || !ref) return false;
    float t = 0;
    float normal[3];
    dtPolyRef visited[kMaxPathPolys];
    int count = 0;
    if (dtStatusFailed(m.query->raycast(ref, nearest, end, &filter, &t, normal, visited, &count, kMaxPathPolys))) {
        return false;
    }
    // A leg that ends on the mesh's edge touches it at the very end: that is
    // no obstacle.
    const float length = (to - from).Length();
    return t >= 1.0f || length <= 0 || t * length >= length - kWeldTolerance;
}

bool NavMeshData::CalculatePath(Vec2 from, Vec2 to, int areaMask, float agentRadius, float searchDistance,
                                NavMeshPath& path) const {
    path.Clear();
    const Impl& m = *impl_;
    if (!m.mesh) return false;
    const dtQueryFilter filter = m.Filter(areaMask);
    const float extents[3] = {searchDistance, kHalfHeight, searchDistance};
    float start[3], end[3], startOn[3], endOn[3];
    ToDt(from, start);
    ToDt(to, end);
    dtPolyRef startRef = 0, endRef = 0;
    m.query->findNearestPoly(start, extents, &filter, &startRef, startOn);
    m.query->findNearestPoly(end, extents, &filter, &endRef, endOn);
    if (!startRef || !endRef) return false;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = m.query->findPath(startRef, endRef, startOn, endOn, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    bool partial = polys[polyCount - 1] != endRef;
    if (partial) {
        // Walk as near to the goal as the last reachable polygon allows.
        m.query->closestPointOnPoly(polys[polyCount - 1], end, endOn, nullptr);
    }
    float straight[kMaxCorners * 3];
    int cornerCount = 0;
    if (dtStatusFailed(m.query->findStraightPath(startOn, endOn, polys, polyCount, straight, nullptr, nullptr,
                                                 &cornerCount, kMaxCorners)) ||
        cornerCount == 0) {
        return false;
    }
    path.corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) path.corners.push_back(FromDt(&straight[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;

    // Corners of a taut path lie on the mesh's edge, wrapped round whatever
    // is not walkable, which lies inside the bend. Move each out of the bend
    // by the agent's radius when the legs before and after stay on the mesh,
    // so wide agents do not graze the water.
    if (agentRadius > 0) {
        for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
            const Vec2 p = path.corners[i];
            Vec2 u = path.corners[i - 1] - p;
            Vec2 v = path.corners[i + 1] - p;
            const float lu = u.Length();
            const float lv = v.Length();
            if (lu < 1e-4f || lv < 1e-4f) continue;
            u = u / lu;
            v = v / lv;
            Vec2 bisector = u + v;
            const float lb = bisector.Length();
            if (lb < 1e-3f) continue;  // straight on: nothing to clear
            bisector = bisector / lb;
            for (const float r : {agentRadius, agentRadius * 0.5f}) {
                const Vec2 moved = p - bisector * std::min(r, 0.5f * std::min(lu, lv));
                if (Raycast(path.corners[i - 1], moved, areaMask) && Raycast(moved, path.corners[i + 1], areaMask)) {
                    path.corners[i] = moved;
                    break;
                }
            }
        }
    }
    return true;
}

} // namespace atl::engine
