/*
 * Renders one map from a game folder to a PNG, prints figures about it as JSON, or does both.
 * Arguments are checked first; then the GL context, catalog, scene and resource stores are set up,
 * and the map is loaded and advanced frame by frame before a single image is drawn. Much of the
 * state is process-wide, such as the catalog paths, scene manager and stores, so setup and
 * teardown follow a fixed order. Bad arguments return 2, while a bad folder, unknown map, missing
 * GL context or failed write returns 1.
 */
#include "render.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "binding/light.h"
#include "binding/matrix4.h"
#include "binding/render.h"
#include "binding/scene_util.h"
#include "data/camera_settings.h"
#include "data/catalog.h"
#include "data/console_log.h"
#include "data/game_settings.h"
#include "data/map.h"
#include "data/util_files.h"
#include "host/behaviour.h"
#include "host/gl.h"
#include "host/model_store.h"
#include "host/packaged_resources.h"
#include "host/render3d.h"
#include "host/runtime.h"
#include "host/scene3d.h"
#include "host/scene_manager.h"
#include "host/scene_render.h"
#include "host/texture_store.h"
#include "json_sink.h"
#include "map/map_data.h"
#include "map/map_object_instance.h"
#include "map/sky_drawer.h"
#include "services/graphics.h"

namespace orvel_map {

namespace {

using Orvel::Common::Catalog;
using Orvel::Common::Guid;
using Orvel::Common::Rom::Map;
using VantorMath::Matrix4;
using VantorMath::Vector3;

constexpr float kPi = 3.1415927f;
// Size of both the window and the PNG, and the source of the projection's aspect ratio (960 / 540,
// about 1.78).
constexpr int kW = 960, kH = 540;

// Filled by parse. An empty out means no image is drawn, and camera stays as raw text until
// parseCamera checks it.
struct Options {
  std::string game, map, out;
  std::optional<std::string> camera;
  int frames = 1;
  float dt = 1.0f / 60;
  bool stats = false;
};

// Returns the exit code so that callers can report and leave in one statement.
int usage(const std::string& m) {
  std::cerr << "orvel-map render: " << m
            << "\nusage: orvel-map render GAME --map ID --out PNG [--camera EX,EY,EZ,TX,TY,TZ] [--frames N] "
               "[--fixed-dt S] [--stats]\n";
  return 2;
}

// Returns an error message, or nullopt on success. args[0] is skipped. A repeated option
// overwrites the earlier value, but a second GAME is an error.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& o) {
  bool haveMap = false, haveOut = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Consumes the next argument by advancing the loop's own index, so the value is not parsed
    // again as an option. It is taken as it stands, even if it begins with dashes.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (a == "--stats") {
      o.stats = true;
      continue;
    }
    if (a == "--map" || a == "--out" || a == "--camera" || a == "--frames" || a == "--fixed-dt") {
      auto v = value();
      if (!v) return a + " needs a value";
      try {
        if (a == "--map") o.map = *v, haveMap = true;
        if (a == "--out") o.out = *v, haveOut = true;
        if (a == "--camera") o.camera = *v;
        if (a == "--frames") {
          size_t used = 0;
          o.frames = std::stoi(*v, &used);
          // stoi stops at the first character it cannot use, so "3x" would give 3; comparing used
          // (1) with the length (2) rejects it.
          if (used != v->size() || o.frames < 1) return "--frames takes a whole number of 1 or more";
        }
        if (a == "--fixed-dt") {
          size_t used = 0;
          o.dt = std::stof(*v, &used);
          // The negated comparison also catches NaN, which fails every ordering test, and isfinite
          // catches infinity. Zero is allowed and gives frames in which no time passes.
          if (used != v->size() || !(o.dt >= 0) || !std::isfinite(o.dt)) return "--fixed-dt takes seconds, 0 or more";
        }
      } catch (const std::exception&) {
        // stoi and stof throw both for text that is not a number and for values out of range.
        return a + " takes a number, not \"" + *v + "\"";
      }
      continue;
    }
    if (a.starts_with("--")) return "unknown option " + a;
    if (!o.game.empty()) return "one GAME only";
    o.game = a;
  }
  if (o.game.empty()) return "no GAME given";
  if (!haveMap) return "--map is needed";
  // With --stats the JSON is a result in itself, so the image becomes optional.
  if (!haveOut && !o.stats) return "--out is needed";
  return std::nullopt;
}

// Splits on commas and needs six finite numbers: eye x, y, z, then target x, y, z. Space before a
// number is accepted because stof skips it, but space after it leaves characters unused and fails.
std::optional<std::array<float, 6>> parseCamera(const std::string& s) {
  std::array<float, 6> v{};
  std::stringstream in(s);
  std::string part;
  for (int i = 0; i < 6; ++i) {
    if (!std::getline(in, part, ',')) return std::nullopt;
    try {
      size_t used = 0;
      v[static_cast<size_t>(i)] = std::stof(part, &used);
      if (used != part.size() || !std::isfinite(v[static_cast<size_t>(i)])) return std::nullopt;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  // A further field, as in "1,2,3,4,5,6,7", rejects the whole text rather than being dropped.
  if (std::getline(in, part, ',')) return std::nullopt;
  return v;
}

}  // namespace

int renderCommand(const std::vector<std::string>& args) {
  Options o;
  if (auto error = parse(args, o)) return usage(*error);
  std::optional<std::array<float, 6>> cam;
  // The assignment inside the condition keeps the parsed value. cam stays empty when the option is
  // absent, which later selects the default camera.
  if (o.camera && !(cam = parseCamera(*o.camera))) return usage("--camera takes six numbers EX,EY,EZ,TX,TY,TZ");
  std::error_code ec;
  if (!std::filesystem::is_directory(o.game, ec)) {
    std::cerr << "orvel-map render: not a game folder: " << o.game << "\n";
    return 1;
  }
  // Declared before the runtime and catalog, so it is destroyed after them. The stores below
  // receive only a raw pointer to it.
  auto game = std::make_unique<host::PackagedResources>(o.game);
  if (!game->contains("assets")) {
    std::cerr << "orvel-map render: not a game folder (no index \"assets\"): " << o.game << "\n";
    return 1;
  }
  host::Runtime rt;
  if (!rt.open({kW, kH, "orvel-map render"})) {
    std::cerr << "orvel-map render: no GL context: " << rt.error() << "\n";
    return 1;
  }
  Catalog catalog;
  {
    // Lives until the end of this block, so the capture covers the catalog setup alone.
    Orvel::Common::ConsoleLog::Capture capture;
    Catalog::sResourceDir = "assets/resources/";
    Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    Catalog::sDlcDir = "assets/resources/samples/";
    Orvel::Common::Util::file.initialize(*game);
    Catalog::createDlcList(false);
    catalog.load(false, std::nullopt);
    Catalog::sInstance = &catalog;
  }
  Map* map = nullptr;
  const std::optional<Guid> guid = Guid::Parse(o.map);
  // Matches by id or by exact name. Text that is no valid Guid can match by name only, and if
  // several maps match, the last one is used.
  for (Map* m : catalog.getFilteredItemList<Map>(false))
    if ((guid && m->guId == *guid) || m->name == o.map) map = m;
  if (!map) {
    std::cerr << "orvel-map render: no map \"" << o.map << "\" in " << o.game << "\n";
    return 1;
  }
  host::SceneManager::instance().reset();
  Orvel::Common::Rom::GameSettings::IsDivideMapScene = false;
  SceneUtil::Initialize();
  VantorGfx::Render::reset();
  VantorGfx::Render::InitializeRender();
  host::TextureStore::instance().setResources(game.get());
  host::ModelStore::instance().setResources(game.get());
  Orvel::Engine::Graphics::Initialize(std::nullopt, false, false);

  int status = 0;
  {
    Orvel::Engine::MapData data(catalog);
    // Loading is a coroutine; it is stepped to completion here, so the height query and the frame
    // loop below work on a loaded map.
    Vantor::Coroutine load = data.setRom(map, true);
    while (!load.done()) load.step();

    // The default camera: the record's third-person settings looking at the map centre.
    const float cx = map->Width() / 2.0f, cz = map->Height() / 2.0f;
    Vector3 eye, target{cx, 0, cz};
    float fovDeg = 22.5f;
    if (cam) {
      eye = {(*cam)[0], (*cam)[1], (*cam)[2]};
      target = {(*cam)[3], (*cam)[4], (*cam)[5]};
    } else {
      Orvel::Common::Rom::ThirdPersonCameraSettings tp;
      const auto* s = map->tpCamera ? map->tpCamera.get() : &tp;
      target.y = data.getAdjustedHeight(cx, cz);
      // The sign flip makes a negative xAngle raise the eye. With xAngle -30, yAngle 0 and
      // distance 10, pitch is 30 degrees and the eye sits 5 above the target and about 8.66 along
      // +z.
      const float pitch = -s->xAngle * kPi / 180, yaw = s->yAngle * kPi / 180;
      eye = {target.x + std::sin(yaw) * std::cos(pitch) * s->distance, target.y + std::sin(pitch) * s->distance,
             target.z + std::cos(yaw) * std::cos(pitch) * s->distance};
      fovDeg = s->fov;
    }
    const Matrix4 proj = Matrix4::perspectiveFOV(fovDeg * kPi / 180, static_cast<float>(kW) / kH, 1, 1000);
    const Matrix4 view = Matrix4::inverse(Matrix4::lookat(eye, target, {0, 1, 0}));
    VantorGfx::Render* scn = VantorGfx::Render::getDefaultRender();
    // Advances the scene without drawing the image: --frames 3 --fixed-dt 0.5 simulates 1.5
    // seconds and still yields one picture, of the final state. The camera does not move between
    // frames.
    for (int f = 0; f < o.frames; ++f) {
      scn->setViewMatrix(proj, view);
      data.setShadowCenter(target);
      if (Orvel::Engine::SkyDrawer* sky = data.GetSkyDrawer()) {
        sky->setProj(proj);
        sky->setPlayerOffset(target);
      }
      data.afterViewPositionFixProc(scn);
      data.Update(o.dt);
      scn->addDrawable(&data);
      host::stepBehaviours(host::SceneManager::instance(), o.dt);
      host::stepAnimators(host::SceneManager::instance(), o.dt);
      // Skipped on the last frame, so objects queued for destruction there are still present when
      // the image is drawn. The flush after teardown removes them.
      if (f + 1 < o.frames) host::flushEndOfFrameDestroys(host::SceneManager::instance());
    }
    if (!o.out.empty()) {
      // Earlier passes may have left another framebuffer or viewport set, so both are set back to
      // the window before clearing.
      host::gl().BindFramebuffer(GL_FRAMEBUFFER, 0);
      host::gl().Viewport(0, 0, rt.windowWidth(), rt.windowHeight());
      const auto& bg = map->bgcolor;
      host::gl().ClearColor(bg[0], bg[1], bg[2], 1);
      host::gl().Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      host::Renderer3D renderer;
      host::renderCameras(host::SceneManager::instance(), renderer, kW, kH);
      int fw = 0, fh = 0;
      auto full = rt.readPixels(fw, fh);
      std::vector<uint8_t> px(static_cast<size_t>(kW) * kH * 4);
      // Copies the window's pixels into a buffer of exactly kW by kH. fw is the source row stride,
      // so extra columns on the right are dropped. In a taller window the last kH rows are used:
      // with fh 600, output row 0 comes from row 60. Alpha is forced to 255, making the PNG opaque
      // whatever the framebuffer held.
      for (int y = 0; y < kH && y < fh; ++y)
        for (int x = 0; x < kW && x < fw; ++x)
          for (int c = 0; c < 4; ++c)
            px[(static_cast<size_t>(y) * kW + x) * 4 + c] =
                c == 3 ? 255 : full[((static_cast<size_t>(fh - kH + y)) * fw + x) * 4 + c];
      if (!host::Runtime::writePng(o.out, px, kW, kH)) {
        std::cerr << "orvel-map render: cannot write " << o.out << "\n";
        // Only records the failure, so the statistics are still printed and teardown still runs.
        status = 1;
      }
    }
    if (o.stats) {
      const auto& p = data.lastPass;
      orvel_tools::JsonWriter json;
      json.beginObject();
      auto num = [&](const char* k, double v) {
        json.key(k);
        json.number(v);
      };
      num("sea_tiles", p.seaTiles);
      num("draw_terrain_calls", p.drawTerrainCalls);
      num("draw_terrain_repeated", p.drawTerrainRepeatCalls);
      num("cluster_draws", p.clusterDraws);
      json.key("objects");
      json.beginObject();
      num("animated", p.animatedObjects);
      num("static", p.staticObjects);
      num("placeholder_boxes", p.placeholderBoxes);
      num("skipped", p.skippedObjects);
      json.endObject();
      json.key("batchers");
      json.beginArray();
      // Shared model data already reported, so each gets one entry, in order of first appearance.
      // Three objects sharing one modifiedModel give a single entry with objects 3. Objects
      // without an instance or modifiedModel are left out.
      std::vector<const Orvel::Engine::ModifiedModelData*> seen;
      for (const auto& mo : data.mapobjects) {
        const auto* d = mo && mo->minst ? mo->minst->modifiedModel : nullptr;
        if (!d || std::find(seen.begin(), seen.end(), d) != seen.end()) continue;
        seen.push_back(d);
        json.beginObject();
        json.key("path");
        json.string(d->model ? d->model->path : std::string());
        num("objects",
            static_cast<double>(std::count_if(data.mapobjects.begin(), data.mapobjects.end(), [&](const auto& x) {
              return x && x->minst && x->minst->modifiedModel == d;
            })));
        num("max_count", d->batcher ? d->batcher->maxInstanceCount : 0);
        json.endObject();
      }
      json.endArray();
      num("batchers_drawn", p.batchersDrawn);
      num("light_radius", data.lastLightRadius);
      json.key("fog");
      json.beginObject();
      // The map's fog range is written beside the values held by the scene environment, so the two
      // can be compared.
      num("near", Orvel::Engine::MapData::fognear);
      num("far", Orvel::Engine::MapData::fogfar);
      const host::Environment& env = host::sceneEnvironment();
      json.key("host_on");
      json.boolean(env.fog);
      num("host_start", env.fogStart);
      num("host_end", env.fogEnd);
      json.endObject();
      num("billboard_angle", p.billboardAngle);
      json.endObject();
      std::cout << json.text() << "\n";
    }
    // Must come before the graphics teardown; the enclosing block also ends the lifetime of data
    // before that point.
    data.Destroy();
  }
  Orvel::Engine::Graphics::Destroy();
  host::flushEndOfFrameDestroys(host::SceneManager::instance());
  // Detach the stores before returning, since the package they point to is freed when this
  // function ends.
  host::ModelStore::instance().setResources(nullptr);
  host::TextureStore::instance().setResources(nullptr);
  return status;
}

}  // namespace orvel_map
