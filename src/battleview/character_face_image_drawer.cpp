#include "battleview/character_face_image_drawer.h"

#include <algorithm>

#include "battle/battle_player_data.h"
#include "services/graphics.h"

namespace Orvel::BattleView {

void CharacterFaceImageDrawer::GetDrawRect(const Battle::BattlePlayerData& hero, xna::Rectangle& destination,
                                           xna::Rectangle& source) {
  source = GetTrimming();
  destination = {static_cast<int>(hero.characterImagePosition.X), static_cast<int>(hero.characterImagePosition.Y),
                 static_cast<int>(hero.characterImageSize.X), static_cast<int>(hero.characterImageSize.Y)};
  xna::Vector2 offset = hero.characterImageTween.CurrentValue;
  if (hero.characterImageEffectTween.IsPlayTween) offset = offset + hero.characterImageEffectTween.CurrentValue;
  if (hero.isCharacterImageReverse) {
    source.X = 320;
    source.Width = -320;
    offset.X = -offset.X;
  }
  destination.X += static_cast<int>(offset.X);
  destination.Y += static_cast<int>(offset.Y);
}

namespace {

// One axis of a source span cut to the image's [0, size): the destination span keeps the
// scale, so the part that lies in the image is drawn where it lies in the trimming (the
// sampler would repeat the image's edge pixels over the rest). False when nothing is left.
bool clipAxis(int& src, int& srcLen, int& dst, int& dstLen, int size) {
  const int lo = std::min(src, src + srcLen), hi = std::max(src, src + srcLen);
  const int visLo = std::max(lo, 0), visHi = std::min(hi, size);
  if (visHi <= visLo) return false;
  if (visLo == lo && visHi == hi) return true;
  const float k = static_cast<float>(dstLen) / static_cast<float>(hi - lo);
  const bool mirrored = srcLen < 0;
  // A mirrored span runs from its high end at the destination's start.
  const int skipped = mirrored ? hi - visHi : visLo - lo;
  dst += static_cast<int>(static_cast<float>(skipped) * k);
  dstLen = static_cast<int>(static_cast<float>(visHi - visLo) * k);
  src = mirrored ? visHi : visLo;
  srcLen = mirrored ? visLo - visHi : visHi - visLo;
  return true;
}

}  // namespace

void CharacterFaceImageDrawer::Draw(const Battle::BattlePlayerData& hero) {
  if (hero.characterImageId < 0) return;
  xna::Color color = hero.characterImageColor;
  if (hero.imageAlpha < 1) color = xna::Color(hero.imageAlpha, hero.imageAlpha, hero.imageAlpha, hero.imageAlpha);
  xna::Rectangle destination, source;
  GetDrawRect(hero, destination, source);
  // A face image smaller than the trimming shows the part of it that it has.
  const int w = Engine::Graphics::GetImageWidth(hero.characterImageId);
  const int h = Engine::Graphics::GetImageHeight(hero.characterImageId);
  if (w > 0 && h > 0 &&
      (!clipAxis(source.X, source.Width, destination.X, destination.Width, w) ||
       !clipAxis(source.Y, source.Height, destination.Y, destination.Height, h)))
    return;
  Engine::Graphics::DrawImage(hero.characterImageId, destination, source, color, 0);
}

}  // namespace Orvel::BattleView
