/*
 * Turns flat polygons into a Detour navigation mesh and answers nearest-point, straight-line and
 * path queries on it. Build compares the input with the last build, welds corners into shared
 * vertices, pairs shared edges, splits and cuts polygons until neighbours meet edge to edge, then
 * hands quantised arrays to Detour. Queries are const but share one dtNavMeshQuery and its node
 * pool, so calls on one object must not overlap. Clear and each Build that gets past its
 * comparison raise the version, and ChangedNear then tells whether a stretch of ground was
 * touched.
 */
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
// Sizes the corridor buffers on the stack. Detour cuts a longer corridor short and keeps its
// beginning; CalculatePath then reports a partial path, because the last polygon is not the
// goal's.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Marks both unused corner slots and edges without a neighbour in the polygon array, so real
// vertex and polygon indices must stay below it; Build checks that before it quantises.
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

// Positive when b lies counter-clockwise of a: (1, 0) and (0, 1) give 1. Rings are kept clockwise,
// so their areas and the turns from corner to corner come out negative.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

/// Open-addressed table from a weld cell to the first vertex in it (the
/// rest are chained through `next`).
class WeldGrid {
public:
    // A power of two lets `& mask_` wrap the probe, and twice the points leaves at least half the
    // slots empty, so a probe always ends. 100 points give 256 slots. It must be called before the
    // first Weld of a build, with at least as many points as will be welded.
    void Reset(std::size_t points) {
        std::size_t size = 64;
        while (size < points * 2) size <<= 1;
        keys_.assign(size, kEmpty);
        heads_.assign(size, -1);
        mask_ = size - 1;
    }
    int& Head(std::int64_t cx, std::int64_t cy) {
        const std::uint64_t key = Key(cx, cy);
        std::size_t i = Slot(key);
        while (keys_[i] != kEmpty && keys_[i] != key) i = (i + 1) & mask_;
        keys_[i] = key;
        return heads_[i];
    }
    // Unlike Head it claims no slot, so looking into neighbouring cells does not fill the table.
    // Stopping at the first empty slot works because nothing is removed between two Resets.
    int Find(std::int64_t cx, std::int64_t cy) const {
        const std::uint64_t key = Key(cx, cy);
        for (std::size_t i = Slot(key); keys_[i] != kEmpty; i = (i + 1) & mask_) {
            if (keys_[i] == key) return heads_[i];
        }
        return -1;
    }

private:
    static constexpr std::uint64_t kEmpty = ~0ull;
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy) {
        return (static_cast<std::uint64_t>(cx) << 32) ^ static_cast<std::uint32_t>(cy);
    }
    std::size_t Slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
    }
    std::vector<std::uint64_t> keys_;
    std::vector<int> heads_;
    std::size_t mask_ = 0;
};

/// A polygon as a run of vertex indices in a shared array, clockwise.
struct Ring {
    // Corner k sits at first + k, and the same number names the edge from corner k to the next
    // one. Rings must therefore cover the array in order and without gaps.
    int first;
    int count;
    int area;
};

} // namespace

// Owns Detour's objects and the working arrays of a build. The shaping steps read `rings` and
// `ringData`, write `nextRings` and `nextData`, and swap the two pairs at the end, so a step never
// reads what it is writing.
struct NavMeshData::Impl {
    dtNavMesh* mesh = nullptr;
    // Lives as long as Impl and is bound to a mesh by init in Build. After Reset it still refers
    // to the freed mesh, so a query must test `mesh` before using it.
    dtNavMeshQuery* query = nullptr;
    std::array<float, kMaxAreas> areaCost{};
    int polygonCount = 0;

    // Scratch kept between builds so a rebuild allocates little.
    std::vector<Vec2> verts;
    // Runs parallel to `verts`: the next older vertex in the same weld cell, or -1 at the end of
    // the chain. Whoever appends to `verts` appends here too.
    std::vector<int> weldNext;
    WeldGrid weld;
    std::vector<int> ringData;
    std::vector<Ring> rings;
    std::vector<int> nextData;  // the rings being made from `rings`
    std::vector<Ring> nextRings;
    // Per edge (index ring.first + k): the ring on its other side, or -1.
    std::vector<int> edgeNeighbour;
    std::vector<int> edgeStart;  // vertex-indexed CSR of edges by their smaller vertex
    // Filed under the edge's smaller vertex. Two rings walk a shared edge in opposite directions,
    // but 3 to 7 and 7 to 3 both land in bucket 3 with `other` 7, so they can be matched.
    struct EdgeEntry {
        int other;  // the larger vertex
        int edge;   // global edge index
        int ring;
    };
    std::vector<EdgeEntry> edgeEntries;

    Impl() {
        areaCost.fill(1.0f);
        query = dtAllocNavMeshQuery();
    }
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Drops the mesh only: area costs, the query object and the capacity of the working arrays
    // survive for the next build. Calling it without a mesh is fine, as Detour's free function
    // accepts null.
    void Reset() {
        dtFreeNavMesh(mesh);
        mesh = nullptr;
        polygonCount = 0;
    }

    // Detour lets a polygon through when its flags share a bit with the include flags, and Build
    // gives each polygon the bit of its area. Mask 5 thus admits areas 0 and 2, and -1 admits all
    // 16. The costs are copied in for each query, so a new cost counts without a rebuild.
    dtQueryFilter Filter(int areaMask) const {
        dtQueryFilter filter;
        filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
        filter.setExcludeFlags(0);
        for (int a = 0; a < kMaxAreas; ++a) filter.setAreaCost(a, areaCost[static_cast<std::size_t>(a)]);
        return filter;
    }

    [[nodiscard]] Vec2 V(int index) const { return verts[static_cast<std::size_t>(index)]; }
    /// Corner k of the ring, for k from −1 to count (the neighbours wrap round).
    [[nodiscard]] int At(const Ring& r, int k) const {
        if (k >= r.count) k -= r.count;
        else if (k < 0) k += r.count;
        return ringData[static_cast<std::size_t>(r.first + k)];
    }

    // Returns an earlier vertex within the tolerance on both axes, or appends p as a new one. The
    // first point keeps its place and later ones snap to it, so the exact positions depend on the
    // order of the input.
    int Weld(Vec2 p) {
        constexpr float cell = 4 * kWeldTolerance;
        const float fx = p.x / cell;
        const float fy = p.y / cell;
        const auto cx = static_cast<std::int64_t>(std::floor(fx));
        const auto cy = static_cast<std::int64_t>(std::floor(fy));
        // Only a point near its cell's border can have a twin next door.
        constexpr float edge = kWeldTolerance / cell;
        // The tolerance is a quarter of a cell. A point at fx = 2.1 also looks in column 1, one at
        // 2.9 also in column 3, and one at 2.5 only in its own; near a cell corner four cells are
        // searched.
        const int x0 = fx - static_cast<float>(cx) < edge ? -1 : 0;
        const int x1 = fx - static_cast<float>(cx) > 1 - edge ? 1 : 0;
        const int y0 = fy - static_cast<float>(cy) < edge ? -1 : 0;
        const int y1 = fy - static_cast<float>(cy) > 1 - edge ? 1 : 0;
        for (int dx = x0; dx <= x1; ++dx) {
            for (int dy = y0; dy <= y1; ++dy) {
                for (int v = weld.Find(cx + dx, cy + dy); v >= 0; v = weldNext[static_cast<std::size_t>(v)]) {
                    const Vec2 d = V(v) - p;
                    if (std::abs(d.x) <= kWeldTolerance && std::abs(d.y) <= kWeldTolerance) return v;
                }
            }
        }
        const int index = static_cast<int>(verts.size());
        verts.push_back(p);
        // The new vertex goes to the front of its cell's chain: its link must take the old head
        // before the head is overwritten, or the earlier vertices of the cell would be lost.
        int& head = weld.Head(cx, cy);
        weldNext.push_back(head);
        head = index;
        return index;
    }

    /// Pairs up the edges two rings share (same two vertices). An edge met
    /// by more than two (overlapping input) links the first two only.
    void LinkEdges() {
        // A counting sort puts the edges into buckets by their smaller vertex, so that partners
        // are searched for only among the few edges of one bucket. It rebuilds all the links from
        // the current rings, and has to run again once rings or corners change.
        const std::size_t edgeCount = ringData.size();
        edgeNeighbour.assign(edgeCount, -1);
        edgeStart.assign(verts.size() + 1, 0);
        for (const Ring& r : rings) {
            // Counted one place further on, so that the running sum leaves in edgeStart[v] the
            // start of bucket v. Counts 2, 0 and 3 become starts 0, 2, 2 and the end 5.
            for (int k = 0; k < r.count; ++k) ++edgeStart[static_cast<std::size_t>(std::min(At(r, k), At(r, k + 1))) + 1];
        }
        for (std::size_t i = 1; i < edgeStart.size(); ++i) edgeStart[i] += edgeStart[i - 1];
        edgeEntries.resize(edgeCount);
        std::vector<int>& fill = nextData;  // borrowed as scratch
        // The next free place in each bucket. It is a copy because edgeStart must keep the bucket
        // borders for the matching below.
        fill.assign(edgeStart.begin(), edgeStart.end() - 1);
        for (std::size_t ri = 0; ri < rings.size(); ++ri) {
            const Ring& r = rings[ri];
            for (int k = 0; k < r.count; ++k) {
                const int a = At(r, k);
                const int b = At(r, k + 1);
                const int lo = std::min(a, b);
                edgeEntries[static_cast<std::size_t>(fill[static_cast<std::size_t>(lo)]++)] = {std::max(a, b), r.first + k, static_cast<int>(ri)};
            }
        }
        for (std::size_t v = 0; v + 1 < edgeStart.size(); ++v) {
            const int begin = edgeStart[v];
            const int end = edgeStart[v + 1];
            for (int i = begin; i < end; ++i) {
                const EdgeEntry& x = edgeEntries[static_cast<std::size_t>(i)];
                if (edgeNeighbour[static_cast<std::size_t>(x.edge)] >= 0) continue;
                for (int j = i + 1; j < end; ++j) {
                    const EdgeEntry& y = edgeEntries[static_cast<std::size_t>(j)];
                    // A partner needs the same larger vertex, must belong to another ring, as a
                    // polygon is not its own neighbour, and must not be taken already.
                    if (y.other != x.other || y.ring == x.ring || edgeNeighbour[static_cast<std::size_t>(y.edge)] >= 0) continue;
                    edgeNeighbour[static_cast<std::size_t>(x.edge)] = y.ring;
                    edgeNeighbour[static_cast<std::size_t>(y.edge)] = x.ring;
                    break;
                }
            }
        }
    }

    /// Splits edges that no other polygon shares at the welded vertices lying
    /// on them (a big tile beside two small ones, or staggered columns whose
    /// edges meet half-way). Returns whether anything was split.
    bool SplitOpenEdges() {
        // Tests each edge without a neighbour against the vertices in the grid cells around it,
        // gathers the hits, then rewrites the rings in one pass. It depends on fresh links from
        // LinkEdges to know which edges are open.
        float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
        for (Vec2 v : verts) {
            minX = std::min(minX, v.x);
            minY = std::min(minY, v.y);
            maxX = std::max(maxX, v.x);
            maxY = std::max(maxY, v.y);
        }
        struct Split {
            int edge;
            float t;
            int vertex;
        };
        std::vector<Split> splits;
        std::vector<int> start;
        std::vector<int> items;
        float cell = 1;
        int gw = 0, gh = 0;
        bool gridBuilt = false;
        for (const Ring& r : rings) {
            for (int k = 0; k < r.count; ++k) {
                if (edgeNeighbour[static_cast<std::size_t>(r.first + k)] >= 0) continue;
                if (!gridBuilt) {
                    // Vertices bucketed on a uniform grid about one edge long,
                    // built only once an open edge shows up.
                    gridBuilt = true;
                    double total = 0;
                    for (const Ring& q : rings) {
                        for (int e = 0; e < q.count; ++e) total += (V(At(q, e + 1)) - V(At(q, e))).Length();
                    }
                    // The average edge length keeps both the vertices per cell and the cells per
                    // edge low. The lower bound stops tiny edges from producing a huge number of
                    // cells.
                    cell = std::max(0.01f, static_cast<float>(total / static_cast<double>(std::max<std::size_t>(1, ringData.size()))));
                    gw = std::max(1, static_cast<int>((maxX - minX) / cell) + 1);
                    gh = std::max(1, static_cast<int>((maxY - minY) / cell) + 1);
                    if (static_cast<std::int64_t>(gw) * gh > 4'000'000) return false;  // absurd spread: leave as is
                    start.assign(static_cast<std::size_t>(gw * gh + 1), 0);
                    auto cellOf = [&](Vec2 v) {
                        const int x = std::clamp(static_cast<int>((v.x - minX) / cell), 0, gw - 1);
                        const int y = std::clamp(static_cast<int>((v.y - minY) / cell), 0, gh - 1);
                        return static_cast<std::size_t>(y * gw + x);
                    };
                    // The same counting sort as in LinkEdges: the vertices of cell c end up in
                    // `items` from start[c] up to, but not including, start[c + 1].
                    for (Vec2 v : verts) ++start[cellOf(v) + 1];
                    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
                    items.resize(verts.size());
                    std::vector<int> fill(start.begin(), start.end() - 1);
                    for (std::size_t v = 0; v < verts.size(); ++v) {
                        items[static_cast<std::size_t>(fill[cellOf(verts[v])]++)] = static_cast<int>(v);
                    }
                }
                const int ia = At(r, k);
                const int ib = At(r, k + 1);
                const Vec2 a = V(ia);
                const Vec2 b = V(ib);
                const Vec2 ab = b - a;
                const float len2 = Dot(ab, ab);
                if (len2 <= 0) continue;
                const float len = std::sqrt(len2);
                // The cells under the edge's bounding box, widened by the tolerance: a vertex just
                // across a cell border can still count as lying on the edge.
                const int cx0 = std::clamp(static_cast<int>((std::min(a.x, b.x) - kWeldTolerance - minX) / cell), 0, gw - 1);
                const int cx1 = std::clamp(static_cast<int>((std::max(a.x, b.x) + kWeldTolerance - minX) / cell), 0, gw - 1);
                const int cy0 = std::clamp(static_cast<int>((std::min(a.y, b.y) - kWeldTolerance - minY) / cell), 0, gh - 1);
                const int cy1 = std::clamp(static_cast<int>((std::max(a.y, b.y) + kWeldTolerance - minY) / cell), 0, gh - 1);
                for (int cy = cy0; cy <= cy1; ++cy) {
                    for (int cx = cx0; cx <= cx1; ++cx) {
                        const auto c = static_cast<std::size_t>(cy * gw + cx);
                        for (int i = start[c]; i < start[c + 1]; ++i) {
                            const int v = items[static_cast<std::size_t>(i)];
                            if (v == ia || v == ib) continue;
                            const Vec2 ap = V(v) - a;
                            const float t = Dot(ap, ab) / len2;
                            // `t` is the position along the edge as a fraction, so t * len is the
                            // distance from a. A vertex this close to either end would split off a
                            // piece of almost no length.
                            if (t * len <= kWeldTolerance || (1 - t) * len <= kWeldTolerance) continue;
                            // The cross product over the length is the distance from the line. For
                            // an edge (2, 0) and a vertex offset (1, 0.0005) it is 0.001 / 2 =
                            // 0.0005, near enough to split.
                            if (std::abs(Cross(ab, ap)) / len > kWeldTolerance) continue;
                            splits.push_back({r.first + k, t, v});
                        }
                    }
                }
            }
        }
        if (splits.empty()) return false;
        // Rings are walked below in rising edge order with a single index into the splits, so
        // these must come in the same order. Sorting by t within an edge keeps several vertices on
        // it in walking order.
        std::sort(splits.begin(), splits.end(), [](const Split& x, const Split& y) {
            return x.edge != y.edge ? x.edge < y.edge : x.t < y.t;
        });
        nextData.clear();
        nextRings.clear();
        std::size_t s = 0;
        for (const Ring& r : rings) {
            const int first = static_cast<int>(nextData.size());
            for (int k = 0; k < r.count; ++k) {
                // Split vertices follow the corner that starts their edge: ring 0 1 2 3 with
                // vertex 9 on the edge from 1 to 2 becomes 0 1 9 2 3.
                nextData.push_back(At(r, k));
                while (s < splits.size() && splits[s].edge == r.first + k) nextData.push_back(splits[s++].vertex);
            }
            nextRings.push_back({first, static_cast<int>(nextData.size()) - first, r.area});
        }
        // From here on edgeNeighbour still describes the old numbering, so it must not be read
        // until LinkEdges has run again.
        ringData.swap(nextData);
        rings.swap(nextRings);
        return true;
    }

    /// Whether corner k lies on the straight line through its neighbours.
    [[nodiscard]] bool Straight(const Ring& r, int k) const {
        // Measures how far the corner is from the line between its neighbours. Neighbours at the
        // same place give no line to measure from; such a corner counts as straight, which also
        // avoids dividing by zero.
        const Vec2 a = V(At(r, k - 1));
        const Vec2 b = V(At(r, k));
        const Vec2 c = V(At(r, k + 1));
        const float len = (c - a).Length();
        return len <= 0 || std::abs(Cross(b - a, c - a)) / len <= kWeldTolerance;
    }

    // The signed shoelace sum, negative for clockwise rings: the corners (0, 0), (0, 1), (1, 1),
    // (1, 0) give -2.
    [[nodiscard]] float TwiceArea(const int* ring, int count) const {
        float a = 0;
        for (int i = 0; i < count; ++i) a += Cross(V(ring[i]), V(ring[(i + 1) % count]));
        return a;
    }

    // `ring` must not point into nextData, since the insert may move that array. The callers pass
    // their own copies.
    void Emit(const int* ring, int count, int area) {
        nextRings.push_back({static_cast<int>(nextData.size()), count, area});
        nextData.insert(nextData.end(), ring, ring + count);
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
        // Runs after SplitOpenEdges, whose inserted vertices are the usual source of straight
        // corners. Cutting there, rather than dropping the corner, keeps the neighbours' edges
        // matching end to end.
        nextData.clear();
        nextRings.clear();
        std::vector<int> ring;
        std::vector<char> straight;
        std::vector<int> piece;
        for (const Ring& r : rings) {
            const int n = r.count;
            ring.assign(ringData.begin() + r.first, ringData.begin() + r.first + n);
            straight.assign(static_cast<std::size_t>(n), 0);
            int straightCount = 0;
            int firstStraight = -1;
            int secondStraight = -1;
            for (int k = 0; k < n; ++k) {
                if (!Straight(r, k)) continue;
                straight[static_cast<std::size_t>(k)] = 1;
                if (straightCount == 0) firstStraight = k;
                if (straightCount == 1) secondStraight = k;
                ++straightCount;
            }
            if (straightCount == 0 && n <= DT_VERTS_PER_POLYGON) {
                Emit(ring.data(), n, r.area);
                continue;
            }
            // The chord's ends belong to both pieces, so together these have n + 2 corners. With n
            // = 6, a = 1 and b = 4 the pieces are 1 2 3 4 and 4 5 0 1; the second wraps round and
            // is copied together.
            if (straightCount == 2) {
                const int a = firstStraight;
                const int b = secondStraight;
                const int countA = b - a + 1;
                const int countB = n - b + a + 1;
                piece.assign(ring.begin() + b, ring.end());
                piece.insert(piece.end(), ring.begin(), ring.begin() + a + 1);
                // Both pieces must have at least three corners, fit Detour's limit, and be
                // clockwise with a real area. Two straight corners next to each other give a piece
                // of only two, and the ring is cut around its centre instead.
                if (countA >= 3 && countB >= 3 && countA <= DT_VERTS_PER_POLYGON && countB <= DT_VERTS_PER_POLYGON &&
                    TwiceArea(ring.data() + a, countA) < -1e-6f && TwiceArea(piece.data(), countB) < -1e-6f) {
                    Emit(ring.data() + a, countA, r.area);
                    Emit(piece.data(), countB, r.area);
                    continue;
                }
            }
            Vec2 c{};
            for (int v : ring) c += V(v);
            c = c / static_cast<float>(n);
            const int centre = static_cast<int>(verts.size());
            // The centre is not entered in the weld grid, because welding is over by now. Its link
            // is added all the same to keep weldNext as long as `verts`.
            verts.push_back(c);
            weldNext.push_back(-1);
            // Each straight corner ends a piece anyway, so starting at one can save the additional
            // cut that starting at corner 0 would make.
            const int s = firstStraight < 0 ? 0 : firstStraight;
            int done = 0;  // ring corners walked past s
            // Take (0, 0), (0, 2), (1, 2), (2, 2), (2, 0) with centre (1, 1.2). Starting at the
            // straight corner (1, 2), the first piece takes (2, 2) and (2, 0); the next takes (0,
            // 0) and (0, 2); the last closes the round at (1, 2). Successive pieces share the
            // spoke from the centre to the corner between them, which the next LinkEdges pairs up.
            while (done < n) {
                const int i = (s + done) % n;
                piece.assign({centre, ring[static_cast<std::size_t>(i)]});
                const Vec2 firstDir = V(ring[static_cast<std::size_t>(i)]) - c;
                // The first corner is taken without the turn test, so a piece has at least three
                // corners and `done` moves on in each round; without that the outer loop could run
                // forever.
                while (done < n && piece.size() < static_cast<std::size_t>(DT_VERTS_PER_POLYGON)) {
                    const int j = (s + done + 1) % n;
                    const Vec2 nextDir = V(ring[static_cast<std::size_t>(j)]) - c;
                    // Clockwise: under a half turn while the cross stays negative.
                    if (piece.size() > 2 && Cross(firstDir, nextDir) >= -kWeldTolerance) break;
                    piece.push_back(ring[static_cast<std::size_t>(j)]);
                    ++done;
                    if (straight[static_cast<std::size_t>(j)]) break;
                }
                Emit(piece.data(), static_cast<int>(piece.size()), r.area);
            }
        }
        ringData.swap(nextData);
        rings.swap(nextRings);
    }
};

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
NavMeshData::~NavMeshData() = default;

// Without stamps the next Build sees each polygon as new, and until then ChangedNear answers true
// everywhere, so nobody holds on to a path over the old mesh. Area costs stay as set.
void NavMeshData::Clear() {
    impl_->Reset();
    ++version_;
    stamps_.clear();
    changed_.clear();
    allChanged_ = true;
}

namespace {

// The box grows by the margin on each side and keeps its square corners, so a point diagonally off
// a corner may count as near at somewhat more than the margin.
bool SegmentNearBox(Vec2 a, Vec2 b, Vec2 lo, Vec2 hi, float margin) {
    lo -= Vec2{margin, margin};
    hi += Vec2{margin, margin};
    // Slab test of the segment against the grown box.
    float t0 = 0, t1 = 1;
    // The interval t0 to t1 is the part of the segment still inside. From (0, 0) to (4, 0), a box
    // with x from 2 to 3 leaves 0.5 to 0.75. A segment with a equal to b has no direction on
    // either axis and becomes a plain point-in-box test.
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float p[2] = {a.x, a.y};
    const float l[2] = {lo.x, lo.y};
    const float h[2] = {hi.x, hi.y};
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-9f) {
            if (p[axis] < l[axis] || p[axis] > h[axis]) return false;
            continue;
        }
        float ta = (l[axis] - p[axis]) / d[axis];
        float tb = (h[axis] - p[axis]) / d[axis];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace

// Covers only the step made by the last Build that found a difference, not the builds before it.
// An unchanged rebuild leaves the answer as it was.
bool NavMeshData::ChangedNear(Vec2 a, Vec2 b, float margin) const {
    if (allChanged_) return true;
    for (const Box& box : changed_) {
        if (SegmentNearBox(a, b, box.lo, box.hi, margin)) return true;
    }
    return false;
}

bool NavMeshData::empty() const { return impl_->mesh == nullptr; }
int NavMeshData::polygonCount() const { return impl_->polygonCount; }

void NavMeshData::SetAreaCost(int area, float cost) {
    assert(area >= 0 && area < kMaxAreas && "areas are 0…15");
    // Detour estimates the way left by straight distance, as if each unit cost about 1. An area
    // cheaper than that would make the estimate too high and the search could miss the cheapest
    // path, so lower costs are raised to 1.
    impl_->areaCost[static_cast<std::size_t>(std::clamp(area, 0, kMaxAreas - 1))] = std::max(1.0f, cost);
}

float NavMeshData::GetAreaCost(int area) const {
    return area >= 0 && area < kMaxAreas ? impl_->areaCost[static_cast<std::size_t>(area)] : 0.0f;
}

// True when a mesh stands afterwards, whether newly built or kept because nothing changed. False
// when no polygon was usable or Detour failed; the previous mesh is gone by then and the data is
// empty.
bool NavMeshData::Build(std::span<const NavPolygon> polygons) {
    Impl& m = *impl_;
    // What changed since the last build: polygons are compared by a hash of
    // their area and corners, in any order.
    std::vector<Stamp> stamps;
    stamps.reserve(polygons.size());
    for (const NavPolygon& p : polygons) {
        std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(p.area);
        Box box{{FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX}};
        for (Vec2 v : p.points) {
            std::uint32_t bits[2];
            // Hashes the raw bits of the coordinates, so the smallest move counts as a change, and
            // so does the same outline listed from another starting corner. It relies on Vec2
            // beginning with its two floats.
            std::memcpy(bits, &v, sizeof(bits));
            h = (h ^ bits[0]) * 1099511628211ull;
            h = (h ^ bits[1]) * 1099511628211ull;
            box.lo = {std::min(box.lo.x, v.x), std::min(box.lo.y, v.y)};
            box.hi = {std::max(box.hi.x, v.x), std::max(box.hi.y, v.y)};
        }
        stamps.push_back({h, box});
    }
    std::sort(stamps.begin(), stamps.end());
    std::vector<Box> changed;
    // Walks both sorted lists together. Old hashes 3, 5, 9 against new 3, 7, 9 leave 5 as gone and
    // 7 as new, so two boxes are recorded. A moved polygon shows up twice, at its old and its new
    // place.
    for (std::size_t i = 0, j = 0; i < stamps.size() || j < stamps_.size();) {
        if (j == stamps_.size() || (i < stamps.size() && stamps[i].hash < stamps_[j].hash)) {
            changed.push_back(stamps[i++].box);  // new
        } else if (i == stamps.size() || stamps_[j].hash < stamps[i].hash) {
            changed.push_back(stamps_[j++].box);  // gone
        } else {
            ++i;
            ++j;
        }
    }
    // The mesh is tested too because a failed build can leave its stamps behind: the same input
    // must then be tried again, not taken as done.
    if (m.mesh && changed.empty()) return true;  // the periodic rebuild of an unchanged island
    // Has to be read before Reset frees the mesh. With no earlier mesh to compare against, the
    // whole ground counts as changed.
    allChanged_ = !m.mesh;
    changed_ = std::move(changed);
    stamps_ = std::move(stamps);

    m.Reset();
    ++version_;
    std::size_t pointCount = 0;
    for (const NavPolygon& p : polygons) pointCount += p.points.size();
    m.verts.clear();
    m.weldNext.clear();
    m.weld.Reset(pointCount);
    m.ringData.clear();
    m.rings.clear();

    for (const NavPolygon& p : polygons) {
        // The area becomes a bit in 16-bit flags later on, so a polygon outside that range is left
        // out, as is one with fewer than three corners.
        if (p.area < 0 || p.area >= kMaxAreas || p.points.size() < 3) continue;
        double twiceArea = 0;
        for (std::size_t i = 0; i < p.points.size(); ++i) {
            twiceArea += static_cast<double>(Cross(p.points[i], p.points[(i + 1) % p.points.size()]));
        }
        if (std::abs(twiceArea) < 1e-8) continue;
        const int first = static_cast<int>(m.ringData.size());
        // Detour wants the corners clockwise seen from above (its up is our screen's out).
        const bool counterClockwise = twiceArea > 0;
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            const Vec2 pt = counterClockwise ? p.points[p.points.size() - 1 - k] : p.points[k];
            const int v = m.Weld(pt);
            // Corners that weld to the vertex before them are dropped here, and the loop below
            // does the same across the end of the ring: 4 4 7 9 4 ends as 4 7 9. A repeated vertex
            // would make an edge without length.
            if (static_cast<int>(m.ringData.size()) == first || m.ringData.back() != v) m.ringData.push_back(v);
        }
        while (static_cast<int>(m.ringData.size()) - first > 1 && m.ringData[static_cast<std::size_t>(first)] == m.ringData.back()) {
            m.ringData.pop_back();
        }
        const int count = static_cast<int>(m.ringData.size()) - first;
        if (count < 3) {
            // Takes the corners back, so that the rings still cover ringData without a gap, as the
            // edge numbering requires.
            m.ringData.resize(static_cast<std::size_t>(first));
            continue;
        }
        m.rings.push_back({first, count, p.area});
    }
    if (m.rings.empty()) {
        stamps_.clear();
        return false;
    }

    // The first pairing finds the open edges for the split. Splitting and cutting then renumber
    // the edges and add new ones between pieces, so the pairing is done again on the final rings.
    m.LinkEdges();
    m.SplitOpenEdges();
    m.DecomposePolygons();
    m.LinkEdges();
    if (m.verts.size() >= 0xffff || m.rings.size() >= 0xffff) {
        Log::Error("Navigation mesh too large: " + std::to_string(m.rings.size()) + " polygons");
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
    // An extent of 120 gives cells of 0.002, and anything up to 60 gets 0.001. With the border
    // cell added below, the largest index is about 60001, which leaves room under the 16-bit
    // limit.
    const float cs = std::max(0.001f, extent / 60000.0f);
    const float ch = 0.01f;
    // Detour turns an index back into a position as bmin + index * cs, so the border must be added
    // before the vertices are quantised and the same bmin handed over in the parameters.
    bmin[0] -= cs;
    bmin[2] -= cs;
    bmax[0] += cs;
    bmax[2] += cs;

    std::vector<unsigned short> dtVerts(m.verts.size() * 3);
    for (std::size_t i = 0; i < m.verts.size(); ++i) {
        dtVerts[i * 3 + 0] = static_cast<unsigned short>(std::lround((m.verts[i].x - bmin[0]) / cs));
        // Height 0 is stored as step 100, one unit above bmin[1] in steps of 0.01, and Detour
        // reads it back as 0.
        dtVerts[i * 3 + 1] = static_cast<unsigned short>(std::lround((0 - bmin[1]) / ch));
        dtVerts[i * 3 + 2] = static_cast<unsigned short>(std::lround((m.verts[i].y - bmin[2]) / cs));
    }
    constexpr int nvp = DT_VERTS_PER_POLYGON;
    std::vector<unsigned short> dtPolys(m.rings.size() * 2 * nvp, kNoNeighbour);
    std::vector<unsigned short> flags(m.rings.size());
    std::vector<unsigned char> areas(m.rings.size());
    for (std::size_t p = 0; p < m.rings.size(); ++p) {
        const Ring& r = m.rings[p];
        for (int k = 0; k < r.count; ++k) {
            // A polygon takes 2 * nvp entries, first its corners and then the neighbour across
            // each edge. With nvp = 6, polygon 2 has its corners from 24 and its neighbours from
            // 30.
            dtPolys[p * 2 * nvp + static_cast<std::size_t>(k)] = static_cast<unsigned short>(m.At(r, k));
            const int other = m.edgeNeighbour[static_cast<std::size_t>(r.first + k)];
            if (other >= 0) dtPolys[p * 2 * nvp + nvp + static_cast<std::size_t>(k)] = static_cast<unsigned short>(other);
        }
        areas[p] = static_cast<unsigned char>(r.area);
        // Detour skips polygons whose flags the filter does not include, and
        // a zero flag is never included: the flag is the area's bit.
        flags[p] = static_cast<unsigned short>(1u << r.area);
    }

    dtNavMeshCreateParams params;
    // The fields left at zero are the optional ones, such as height detail and off-mesh links.
    // Without detail input Detour makes plain triangles from the polygons themselves.
    std::memset(&params, 0, sizeof(params));
    params.verts = dtVerts.data();
    params.vertCount = static_cast<int>(m.verts.size());
    params.polys = dtPolys.data();
    params.polyFlags = flags.data();
    params.polyAreas = areas.data();
    params.polyCount = static_cast<int>(m.rings.size());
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
        Log::Error("Navigation mesh: Detour refused " + std::to_string(m.rings.size()) + " polygons");
        return false;
    }
    m.mesh = dtAllocNavMesh();
    // DT_TILE_FREE_DATA hands `data` to the mesh once init succeeds, and the mesh frees it with
    // itself. Until then it belongs to this function, so the failing branch has to free it.
    if (!m.mesh || dtStatusFailed(m.mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        m.Reset();
        Log::Error("Navigation mesh: Detour could not take the mesh");
        return false;
    }
    // The number of nodes one search may open; when they run out, the search ends early with a
    // partial path. 500 polygons get the minimum of 2048 and 5000 get 10000.
    const int nodes = std::clamp(static_cast<int>(m.rings.size()) * 2, 2048, 65535);
    if (dtStatusFailed(m.query->init(m.mesh, nodes))) {
        m.Reset();
        Log::Error("Navigation mesh: the path search could not start");
        return false;
    }
    // Counts the pieces after cutting, which can be more than the polygons passed in.
    m.polygonCount = static_cast<int>(m.rings.size());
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
    // Finding nothing is not a failure to Detour: the call succeeds and leaves `ref` at 0, so both
    // have to be tested.
    if (dtStatusFailed(m.query->findNearestPoly(center, extents, &filter, &ref, nearest)) || !ref) return result;
    const Vec2 p = FromDt(nearest);
    // With a maxDistance of 4, a nearest point 3 right and 3 up is inside the search box but about
    // 4.24 away, and is turned down below.
    const float distance = (p - point).Length();
    // The search box is square; the promise is a distance.
    if (distance > maxDistance + 1e-5f) return result;
    unsigned char area = 0;
    m.mesh->getPolyArea(ref, &area);
    result.position = Vec3(p.x, p.y, 0);
    result.distance = distance;
    // The bit of the area, in the same form as areaMask, not its number: area 1 gives 2.
    result.mask = 1 << area;
    result.hit = true;
    return result;
}

// True means the way is clear: the straight line stays on polygons the mask admits. A line that
// starts off the mesh, or data without a mesh, gives false.
bool NavMeshData::Raycast(Vec2 from, Vec2 to, int areaMask) const {
    const Impl& m = *impl_;
    if (!m.mesh) return false;
    const dtQueryFilter filter = m.Filter(areaMask);
    float start[3], end[3], nearest[3];
    ToDt(from, start);
    ToDt(to, end);
    // Only bridges rounding: `from` must lie on the mesh to within about 0.01 per axis, or there
    // is no polygon to start from.
    const float extents[3] = {kWeldTolerance * 10, kHalfHeight, kWeldTolerance * 10};
    dtPolyRef ref = 0;
    if (dtStatusFailed(m.query->findNearestPoly(start, extents, &filter, &ref, nearest)) || !ref) return false;
    float t = 0;
    float normal[3];
    dtPolyRef visited[kMaxPathPolys];
    int count = 0;
    // Detour sets `t` to the fraction of the way at which the ray met a wall, or to a very large
    // value when it reached the end. The visited polygons are not used here.
    if (dtStatusFailed(m.query->raycast(ref, nearest, end, &filter, &t, normal, visited, &count, kMaxPathPolys))) {
        return false;
    }
    // A leg that ends on the mesh's edge touches it at the very end: that is
    // no obstacle.
    const float length = (to - from).Length();
    // For a leg of 10, t = 0.99995 stops at 9.9995, within the tolerance of the end, and counts as
    // clear; t = 0.99 stops at 9.9 and is blocked.
    return t >= 1.0f || length <= 0 || t * length >= length - kWeldTolerance;
}

bool NavMeshData::CalculatePath(Vec2 from, Vec2 to, int areaMask, float agentRadius, float searchDistance,
                                NavMeshPath& path) const {
    // Cleared before the first test, so an early failure does not leave the caller with the
    // corners of an older path.
    path.Clear();
    const Impl& m = *impl_;
    if (!m.mesh) return false;
    const dtQueryFilter filter = m.Filter(areaMask);
    const float extents[3] = {searchDistance, kHalfHeight, searchDistance};
    float start[3], end[3], startOn[3], endOn[3];
    ToDt(from, start);
    ToDt(to, end);
    dtPolyRef startRef = 0, endRef = 0;
    // The statuses of both lookups can be passed over: a reference stays 0 when nothing was found
    // or the call failed, and that is tested next.
    m.query->findNearestPoly(start, extents, &filter, &startRef, startOn);
    m.query->findNearestPoly(end, extents, &filter, &endRef, endOn);
    if (!startRef || !endRef) return false;

    dtPolyRef polys[kMaxPathPolys];
    int polyCount = 0;
    const dtStatus status = m.query->findPath(startRef, endRef, startOn, endOn, &filter, polys, &polyCount, kMaxPathPolys);
    if (dtStatusFailed(status) || polyCount == 0) return false;
    // findPath also succeeds when the goal cannot be reached; its corridor then ends at the
    // polygon it found nearest to the goal.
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
        // The first and last corners are where the path starts and ends, so they stay put; a path
        // of two corners is left alone.
        for (std::size_t i = 1; i + 1 < path.corners.size(); ++i) {
            const Vec2 p = path.corners[i];
            Vec2 u = path.corners[i - 1] - p;
            Vec2 v = path.corners[i + 1] - p;
            const float lu = u.Length();
            const float lv = v.Length();
            if (lu < 1e-4f || lv < 1e-4f) continue;
            u = u / lu;
            v = v / lv;
            // Points into the bend, towards what the path wraps round, so the corner moves against
            // it. Coming from (-2, 0) to (0, 0) and on to (0, -2), it points down and left, and a
            // radius of 0.5 puts the corner at about (0.35, 0.35).
            Vec2 bisector = u + v;
            const float lb = bisector.Length();
            if (lb < 1e-3f) continue;  // straight on: nothing to clear
            bisector = bisector / lb;
            // Where the full radius does not fit, half of it is tried, and failing that the corner
            // stays where it was.
            for (const float r : {agentRadius, agentRadius * 0.5f}) {
                // Capped at half the shorter leg, so that a wide agent on short legs does not push
                // the corner past its neighbours.
                const Vec2 moved = p - bisector * std::min(r, 0.5f * std::min(lu, lv));
                // The previous corner may have moved already and is tested from its new place. If
                // the next one moves in its turn, the leg between them is tested again then.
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
