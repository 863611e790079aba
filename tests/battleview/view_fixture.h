#pragma once
// The battle view's drawing tests: the battle world on the null backend, with the fixed
// interface images as real pictures of known sizes, and readers of the queued draw calls.
#include <string>
#include <vector>

#include "battle/battle_fixture.h"
#include "support/png_bytes.h"

namespace battle_test {

class ViewTest : public BattleTest {
 protected:
  using DrawCall = VantorGfx::SpriteBatch::DrawCall;
  static constexpr int kDigitW = 24;
  static constexpr int kDigitH = 32;

  void SetUp() override {
    BattleTest::SetUp();
    std::string index = "D\tres\nD\tres/battle\nD\tres/face\n";
    const auto add = [&](const std::string& name, int w, int h) {
      resources.add(name, testing_support::pngBytes(w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255)));
      index += "F\t" + name + "\t" + name.substr(0, name.rfind('/') + 1) + "\n";
    };
    add("res/battle/battle_number.png", kDigitW, 10 * kDigitH);
    add("res/battle/battle_status_bg_effect.png", 192, 72);
    add("res/face/bust.png", 320, 512);  // the size the battle's trimming is made for
    add("res/face/small.png", 96, 96);
    resources.add("assets", index);
    ASSERT_TRUE(Common::Util::file.initialize(resources));
  }

  static std::vector<DrawCall> callsOf(int imageId) {
    std::vector<DrawCall> out;
    const auto* def = Engine::Graphics::sInstance->find(imageId);
    if (!def || !def->tex) return out;
    for (const DrawCall& c : VantorGfx::SpriteBatch::drawCalls)
      if (c.type == DrawCall::CallType::TEXTURE && c.tex == def->tex->mObj) out.push_back(c);
    return out;
  }
  // The outlined texts in order: each is eight outline passes, then the text itself.
  static std::vector<DrawCall> texts() {
    std::vector<DrawCall> all, out;
    for (const DrawCall& c : VantorGfx::SpriteBatch::drawCalls)
      if (c.type == DrawCall::CallType::TEXT) all.push_back(c);
    for (size_t i = 8; i < all.size(); i += 9) out.push_back(all[i]);
    return out;
  }
  static void expectColor(const xna::Color& want, const VantorGfx::Color& got, const std::string& what) {
    EXPECT_NEAR(got.r, want.R / 255.0f, 0.01f) << what;
    EXPECT_NEAR(got.g, want.G / 255.0f, 0.01f) << what;
    EXPECT_NEAR(got.b, want.B / 255.0f, 0.01f) << what;
    EXPECT_NEAR(got.a, want.A / 255.0f, 0.01f) << what;
  }
};

}  // namespace battle_test
