#pragma once
// Plays one keyframed 2D effect: per node a chip of one of the effect's source images with
// its own colour, position-and-scale, rotation and cell tracks, beside a screen flash, a
// target flash (a tint the caller applies to the effect's target) and timed sound effects.
// Time counts in frames of 1/60 s. The owner loads, rewinds, steps and draws it, and stops
// drawing when isEndPlaying turns true.
#include <cstdint>
#include <vector>

#include "data/effect.h"
#include "xna/color.h"

namespace Orvel::Common {
class Catalog;
}
namespace Orvel::Common::Rom {
class EffectSource;
}

namespace Orvel::Engine {

class EffectDrawer {
 public:
  using Effect = Common::Rom::Effect;

  struct Image {
    const Common::Rom::EffectSource* source = nullptr;  // null: missing, its chips are skipped
    int texId = 0;
    int sizeX = 0;  // pixel size of one cell
    int sizeY = 0;
  };
  struct SeTiming {
    int timing = 0;
    int id = -1;  // -1: no sound
  };
  struct NodeState {
    std::uint8_t index = 0;
    int x = 0, y = 0, scaleX = 0, scaleY = 0;
    bool hasPosScale = false;
  };

  EffectDrawer();
  // Gives back what load took, should the owner not have finalized.
  ~EffectDrawer();
  EffectDrawer(const EffectDrawer&) = delete;
  EffectDrawer& operator=(const EffectDrawer&) = delete;

  // finalize, then the record's images and sound effects; does not rewind.
  void load(const Effect* rom, const Common::Catalog& catalog);
  // Rewinds to frame 0; nothing without a record or with an empty timeline.
  void initialize();
  // One step of elapsed frames (-1: the frame loop's 60-fps factor).
  void update(bool playSE, float elapsed);
  void draw(int targetX, int targetY, bool withFlash);
  void drawFlash();
  xna::Color getNowTargetColor();
  std::vector<NodeState> getAvailableNodePosList() const;
  void finalize();

  const Effect* rom = nullptr;
  std::vector<Image> images;
  float nowFrame = 0;
  bool isEndPlaying = true;
  const Effect::Frame* screenFlash = nullptr;
  const Effect::Frame* targetFlash = nullptr;
  std::vector<const Effect::Frame*> nodesColor;
  std::vector<const Effect::Frame*> nodesPosScale;
  std::vector<const Effect::Frame*> nodesRotate;
  const Effect::Frame* screenFlashNext = nullptr;
  const Effect::Frame* targetFlashNext = nullptr;
  std::vector<const Effect::Frame*> nodesColorNext;
  std::vector<const Effect::Frame*> nodesPosScaleNext;
  std::vector<const Effect::Frame*> nodesRotateNext;
  Effect::ColorDef DEFAULT_SCREENFLASH_COLORDEF{255, 255, 255, 255, false};
  Effect::ColorDef DEFAULT_COLORDEF{255, 255, 255, 255, false};
  Effect::PosScaleDef DEFAULT_POSSCALEDEF{};
  Effect::RotateDef DEFAULT_ROTATEDEF{};
  std::vector<SeTiming> seTimingListForPlay;
  std::vector<SeTiming> seTimingList;
  Effect::ColorDef screenColor{255, 255, 255, 255, false};
  Effect::ColorDef targetColor{255, 255, 255, 255, false};
  std::vector<Effect::NodeDef> nodes;
  xna::Color tmpColor;
  bool nextFrameIsEnd = false;

 private:
  void addSource(const Common::Guid& guid, const Common::Catalog& catalog);
  // The first frame after current whose keys satisfy has, or null.
  template <class Has>
  const Effect::Frame* searchNext(const Effect::Frame* current, Has has) const;
  void searchNextPosScale(int i);
  void searchNextRotate(int i);
  void searchNextColor(int i);
  void searchNextCell();
  // The current flash colour of one flash track, blended toward its next key.
  Effect::ColorDef flashColor(const Effect::Frame* current, const Effect::Frame* next,
                              std::optional<Effect::FlashDef> Effect::Frame::*flash,
                              const Effect::ColorDef& fallback) const;
  float blendT(const Effect::Frame* current, const Effect::Frame* next) const;

  // Set by initialize; the per-node tracks exist (and point into rom's timeline) only then.
  bool started_ = false;
};

}  // namespace Orvel::Engine
