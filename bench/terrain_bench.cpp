// The terrain's costs on levels 1 and 32, headless, at the design window of 568 × 320 points:
//
// - BM_HillLine: building the hill line from the level file's data (segments, stretch, closing)
//   and its static edge body in a fresh Box2D world.
// - BM_WindowRebuild: one rebuild of the drawn window (fill triangulation and border band) as the
//   camera moves along the track by one vertex spacing a frame.
//
// Counters: vertices (hill line), fixtures (edge body), window (vertices drawn), band (band vertices),
// us (microseconds per operation). Output: one line per case.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "levels/LevelData.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "terrain/HillTerrain.h"
#include "terrain/PRFilledPolygon.h"

namespace {

constexpr rl::Size kWindow{568, 320};

std::string levelDir() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../game/levels/";
}

const LevelData* level(int n) {
    static std::unique_ptr<LevelData> loaded[2];
    auto& slot = loaded[n == 1 ? 0 : 1];
    if (!slot) {
        slot = std::make_unique<LevelData>();
        if (!slot->readFile(levelDir() + LevelData::fileName(n))) slot.reset();
    }
    return slot.get();
}

// Pictures of the band (64 points) and the fill, so the bench needs no built assets.
void registerPictures() {
    static bool done = false;
    if (done) return;
    std::vector<uint8_t> rgba(64 * 64 * 4, 255);
    rl::TextureCache::instance().addPixels("terrain1.png", 64, 64, rgba.data(), 1);
    rl::TextureCache::instance().addPixels("terrain2.png", 64, 64, rgba.data(), 1);
    done = true;
}

class BenchTerrain : public HillTerrain {
public:
    BenchTerrain() : world(b2Vec2(0, -5)) {
        registerPictures();
        layer = rl::Node::create();
        layer->retain();
        initHillTerrain();
    }
    ~BenchTerrain() override {
        layer->release();
        rl::AutoreleasePool::drain();
    }
    void build(const LevelData& data) {
        data.createLevel(*this, [this](const LevelStep& s) {
            // A plank bridge of 64-pixel planks, as the race lays it.
            if (std::string(s.name) == "createBridge") hillOffsetX += 0.9f * 64 * s.args[1];
        });
        stretchHillVertice(terrainScale.x, terrainScale.y);
        insertSideHillVertice();
        resetBox2DBodyWhole();
    }
    int fixtures() const {
        int n = 0;
        for (const b2Fixture* f = groundEdgeBody->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }

    b2World world;
    rl::Node* layer;
    float viewLeftX = 0;

protected:
    b2World* terrainWorld() const override { return const_cast<b2World*>(&world); }
    rl::Node* terrainLayer() override { return layer; }
    float terrainViewLeftX() const override { return viewLeftX; }
    rl::Size terrainWinSize() const override { return kWindow; }
    float terrainContentScale() const override { return 1; }
};

void BM_HillLine(benchmark::State& state) {
    const LevelData* data = level(static_cast<int>(state.range(0)));
    if (!data) {
        state.SkipWithError("level file missing");
        return;
    }
    int vertices = 0, fixtures = 0;
    double seconds = 0;
    long runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto terrain = std::make_unique<BenchTerrain>();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        terrain->build(*data);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
        state.PauseTiming();
        vertices = terrain->hillVertexCount;
        fixtures = terrain->fixtures();
        terrain.reset();
        state.ResumeTiming();
    }
    state.counters["vertices"] = vertices;
    state.counters["fixtures"] = fixtures;
    state.counters["us"] = runs ? seconds * 1e6 / static_cast<double>(runs) : 0;
}

void BM_WindowRebuild(benchmark::State& state) {
    const LevelData* data = level(static_cast<int>(state.range(0)));
    if (!data) {
        state.SkipWithError("level file missing");
        return;
    }
    BenchTerrain terrain;
    terrain.build(*data);
    terrain.resetHillVertices3();
    const float step = kWindow.width / 16;  // about one vertex a frame
    long rebuilds = 0;
    double window = 0, band = 0, seconds = 0;
    for (auto _ : state) {
        terrain.viewLeftX += step;
        if (terrain.viewLeftX > terrain.hillOffsetX) terrain.viewLeftX = 0;
        auto t0 = std::chrono::steady_clock::now();
        const bool rebuilt = terrain.resetHillVertices3();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (rebuilt) {
            ++rebuilds;
            window += terrain.windowTo - terrain.windowFrom + 1;
            band += terrain.borderStripCount;
        }
    }
    state.counters["window"] = rebuilds ? window / static_cast<double>(rebuilds) : 0;
    state.counters["band"] = rebuilds ? band / static_cast<double>(rebuilds) : 0;
    state.counters["us"] = rebuilds ? seconds * 1e6 / static_cast<double>(rebuilds) : 0;
}

BENCHMARK(BM_HillLine)->ArgName("level")->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowRebuild)->ArgName("level")->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
