#pragma once
// Shared pieces of the window tests: a packaged game holding a frame image, the page marks
// (two 48 x 32 marks side by side), the page-button arrow (24 x 32) and the button guide;
// the graphics, key and sound facades over it; a GameMain (not started) whose select and
// cancel sounds are two loaded effects; the drawing set the windows share; the frame
// factor set per test; and the sprite queue read back.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_main.h"
#include "binding/scene_util.h"
#include "binding/sound.h"
#include "binding/sprite_batch.h"
#include "data/catalog.h"
#include "data/game_data_manager.h"
#include "data/game_settings.h"
#include "data/bgm.h"
#include "data/system_data.h"
#include "data/util_files.h"
#include "data/window.h"
#include "host/audio_clip_library.h"
#include "host/audio_mixer.h"
#include "host/packaged_resources.h"
#include "host/scene_manager.h"
#include "host/texture_store.h"
#include "services/audio.h"
#include "services/graphics.h"
#include "services/input.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "support/png_bytes.h"
#include "support/test_runtime.h"
#include "support/wav_bytes.h"
#include "ui/common_window.h"
#include "ui/menu_controller.h"

namespace ui_test {

using Orvel::Engine::Audio;
using Orvel::Engine::GameMain;
using Orvel::Engine::Graphics;
using Orvel::Engine::Input;
using Keys = Orvel::Engine::Input::KeyStates;
using Orvel::UI::CommonWindow;
using VantorGfx::SpriteBatch;
namespace Rom = Orvel::Common::Rom;

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::testRuntime();
    Orvel::Common::Catalog::sResourceDir = "assets/resources/";
    Orvel::Common::Catalog::sCommonResourceDir = "assets/resources/samples/common/";
    add("res/window/frame.png", image(48, 48));
    add("res/system/page_icons.png", image(96, 32));
    add("res/system/arrow.png", image(24, 32));
    add("res/system/button_guide.png", image(64, 128));
    add("res/se/select.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 1000)));
    add("res/se/cancel.wav", testing_support::wavBytes(1, 44100, std::vector<int16_t>(44100, 2000)));
    addFiles();
    index_ += "D\tres\nD\tres/window\nD\tres/system\nD\tres/se\nD\tsamples\nD\tsamples/common\n";
    resources.add("assets", index_);
    ASSERT_TRUE(Orvel::Common::Util::file.initialize(resources));
    host::TextureStore::instance().setResources(&resources);
    Graphics::reset();
    Graphics::Initialize(std::nullopt, false, false);
    SpriteBatch::drawCalls.clear();

    host::AudioMixer::setShared(&mixer);
    host::SceneManager::instance().reset();
    SceneUtil::Initialize();
    VantorAudio::Sound::sRefDic.clear();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader([this](const std::string& name) { return resources.readBytes(name); });
    Audio::Initialize();

    game = std::make_unique<GameMain>();
    selectSe.guId = *Orvel::Common::Guid::Parse("5e1ec700-0000-0000-0000-000000000001");
    selectSe.path = "assets/resources/res/se/select.wav";
    cancelSe.guId = *Orvel::Common::Guid::Parse("5e1ec700-0000-0000-0000-000000000002");
    cancelSe.path = "assets/resources/res/se/cancel.wav";
    game->se.select = Audio::LoadSound(&selectSe);
    game->se.cancel = Audio::LoadSound(&cancelSe);
    game->data = std::make_unique<Orvel::Common::GameDataManager>();
    game->data->system = std::make_unique<Orvel::Common::GameData::SystemData>();
    Input::Initialize(nullptr);
    setFactor(1);
    Orvel::UI::MenuController::reset();

    frameRecord.left = frameRecord.right = frameRecord.top = frameRecord.bottom = 12;
    frameRecord.path = "assets/resources/res/window/frame.png";
    settings.glossary = std::make_unique<Rom::GameSettings::Glossary>();
    settings.glossary->battle_cancel = "Back";
    settings.glossary->close = "Close";
    frameImage = Graphics::LoadImage("res/window/frame.png");
    pset = std::make_shared<CommonWindow::ParamSet>();
    pset->window = std::make_shared<Orvel::Engine::WindowDrawer>(&frameRecord, frameImage);
    pset->selBox = std::make_shared<Orvel::Engine::WindowDrawer>(&frameRecord, frameImage);
    pset->unselBox = std::make_shared<Orvel::Engine::WindowDrawer>(&frameRecord, frameImage);
    pset->textDrawer = std::make_shared<Orvel::Engine::TextDrawer>(1);
    pset->gs = &settings;
    pset->pageImgId = Graphics::LoadImage("./res/system/page_icons.png");
  }

  void TearDown() override {
    Orvel::UI::MenuController::reset();
    game.reset();  // drops the key and sound cores with it
    Audio::reset();
    host::SceneManager::instance().reset();
    SceneUtil::reset();
    host::AudioClipLibrary::shared().clear();
    host::AudioClipLibrary::shared().setReader({});
    host::AudioMixer::setShared(nullptr);
    Graphics::Destroy();
    Graphics::reset();
    SpriteBatch::drawCalls.clear();
    host::TextureStore::instance().setResources(nullptr);
    host::MemoryResources none;
    none.add("assets", std::string_view());
    Orvel::Common::Util::file.initialize(none);
    GameMain::reset();
  }

  // More packaged files of a test (add them with add), before the package is indexed.
  virtual void addFiles() {}

  // The 60-fps factor of the next updates.
  static void setFactor(float factor) { GameMain::sLastElapsed = factor / 60.0f; }
  // The keys of the next update, in every state (held, pressed, repeating).
  static void press(Keys keys) { Input::ChangeInput(keys); }
  static void release() { Input::ChangeInput(Keys::NONE); }

  // Which of the two sounds plays now; both are stopped afterwards, so each check sees only
  // what happened since the last.
  std::string sounds() {
    std::string heard;
    if (Audio::IsSePlaying(game->se.select)) heard += "select";
    if (Audio::IsSePlaying(game->se.cancel)) heard += heard.empty() ? "cancel" : "+cancel";
    Audio::StopAllSound();
    return heard;
  }

  // The queued sprites of the image id (in queue order), as destination rectangles.
  static std::vector<SpriteBatch::DrawCall> callsOf(int imageId) {
    std::vector<SpriteBatch::DrawCall> out;
    const host::Texture* tex = Graphics::sInstance->find(imageId)->tex->mObj;
    for (const SpriteBatch::DrawCall& c : SpriteBatch::drawCalls)
      if (c.tex == tex) out.push_back(c);
    return out;
  }

  void add(const std::string& name, std::vector<uint8_t> bytes) {
    resources.add(name, std::move(bytes));
    index_ += "F\t" + name + "\t" + name.substr(0, name.rfind('/') + 1) + "\n";
  }
  static std::vector<uint8_t> image(int w, int h) {
    return testing_support::pngBytes(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
  }

  host::MemoryResources resources;
  host::AudioMixer mixer;
  std::unique_ptr<GameMain> game;
  Rom::Se selectSe;
  Rom::Se cancelSe;
  Rom::Window frameRecord;
  Rom::GameSettings settings;
  int frameImage = 0;
  std::shared_ptr<CommonWindow::ParamSet> pset;

 private:
  std::string index_;
};

}  // namespace ui_test
