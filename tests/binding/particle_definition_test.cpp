/*
 * Feeds short effect texts to the reader and checks the emitters and host settings that come back.
 * Lines are read in order: one line may store a value, and a later one combine what is stored so
 * far into a setting, so many cases turn on the order of the lines. Some stored values also pass
 * from one emitter to the next. Two small helpers carry most checks: one reads a text and the
 * other picks the last emitter's settings. The final test calls the number and bool parsers
 * directly, without a text around them.
 */
#include "binding/particle_definition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using host::MinMaxCurve;
using VantorGfx::ParticleDefinition;
using VantorGfx::readParticleDefinition;

// The texture cases below expect names under particle/, the folder this path lies in.
constexpr const char* kPath = "particle/fire.txt";

ParticleDefinition read(const std::string& text) { return readParticleDefinition(text, kPath); }

// The single (or last) emitter's settings.
host::ParticleSettings last(const ParticleDefinition& d) {
  // EXPECT and not ASSERT, since a gtest ASSERT returns without a value and so cannot stand in a
  // function that returns one. The test therefore goes on after a failure, and the next line must
  // not call back() on an empty list, which is undefined; it falls back to default settings.
  EXPECT_FALSE(d.emitters.empty());
  return d.emitters.empty() ? host::ParticleSettings{} : d.emitters.back().settings;
}

// The mode is checked first because min and max only describe a range in the TwoConstants mode.
// The text in what tells apart the many calls within one test.
void expectRange(const MinMaxCurve& c, float lo, float hi, const std::string& what) {
  EXPECT_EQ(c.mode, MinMaxCurve::Mode::TwoConstants) << what;
  EXPECT_NEAR(c.min, lo, 1e-5f) << what;
  EXPECT_NEAR(c.max, hi, 1e-5f) << what;
}

TEST(ParticleDefinition, EmptyFirstLineOpensNoNameThenNamedEmitter) {
  // The text begins with a line end, so line one is empty. It still opens an emitter, and the name
  // line then opens a second instead of renaming the first.
  ParticleDefinition d = read("\nname a");
  ASSERT_EQ(d.emitters.size(), 2u);
  EXPECT_EQ(d.emitters[0].name, "no name");
  EXPECT_EQ(d.emitters[1].name, "a");
  // A new emitter: host defaults, then prewarm on and start speed 0.
  const host::ParticleSettings& s = d.emitters[0].settings;
  // Comparing with a fresh settings object, not with written numbers, keeps these checks true if
  // the host's defaults change.
  host::ParticleSettings defaults;
  EXPECT_TRUE(s.prewarm);
  EXPECT_EQ(s.startSpeed.mode, MinMaxCurve::Mode::Constant);
  EXPECT_EQ(s.startSpeed.evaluate(0, 0.5f), 0.0f);
  EXPECT_EQ(s.emission.rateOverTime, defaults.emission.rateOverTime);
  EXPECT_EQ(s.shape.shape, defaults.shape.shape);
  EXPECT_EQ(s.startLifetime.evaluate(0, 0), defaults.startLifetime.evaluate(0, 0));
  EXPECT_FALSE(d.useDirection);
}

TEST(ParticleDefinition, UseDirectionAloneOpensNoEmitter) {
  // The flag belongs to the whole definition. Had its line opened an emitter as the empty line
  // above does, there would be two here.
  ParticleDefinition d = read("useDirection\nname a");
  EXPECT_TRUE(d.useDirection);
  ASSERT_EQ(d.emitters.size(), 1u);
  EXPECT_EQ(d.emitters[0].name, "a");
}

TEST(ParticleDefinition, LineEndsAndWordSeparators) {
  // CR, LF and CR LF end lines; a line's words are split at each single blank.
  ParticleDefinition d = read("name a\r\nname b\rname c\nname d");
  ASSERT_EQ(d.emitters.size(), 4u);
  EXPECT_EQ(d.emitters[3].name, "d");
  // Two blanks give an empty word 1, so word 2 is -9.8; a tab is no separator.
  EXPECT_FLOAT_EQ(last(read("gravity  -9.8")).gravityModifier, 0.98f);
  // The first word here is the whole of gravity, tab and 0, which is no keyword, so gravity keeps
  // its default of 0. The line still opens an emitter, or last() would fail.
  EXPECT_EQ(last(read("gravity\t0 -9.8 0")).gravityModifier, 0.0f);
}

TEST(ParticleDefinition, SingleValueKeywords) {
  // Lambdas that capture nothing convert to plain function pointers, so each row can carry its own
  // way to reach the one setting it checks.
  struct Case {
    const char* text;
    float (*get)(const host::ParticleSettings&);
    float expected;
  };
  // Gravity takes the second number, turns its sign and divides by 10: -9.8 gives 0.98, and a line
  // with one number gives 0. A point emitter keeps a scale of 0.01 whatever size is asked for,
  // while a box takes the size as given. With 0 by 0 tiles the start frame 3 comes out undivided,
  // so a zero tile count does no harm to the result.
  const Case cases[] = {
      {"gravity 0 -9.8 0", [](const host::ParticleSettings& s) { return s.gravityModifier; }, 0.98f},
      {"gravity 5", [](const host::ParticleSettings& s) { return s.gravityModifier; }, 0.0f},
      {"emitterAmount 25", [](const host::ParticleSettings& s) { return s.emission.rateOverTime; }, 25.0f},
      {"baseSpeed 3.5", [](const host::ParticleSettings& s) { return s.startSpeed.evaluate(0, 0.7f); }, 3.5f},
      {"airDrag 0.25", [](const host::ParticleSettings& s) { return s.limitVelocityOverLifetime.drag; }, 0.25f},
      {"emitterType point\nemitterSize 3 3 3", [](const host::ParticleSettings& s) { return s.shape.scale.y; }, 0.01f},
      {"emitterType box\nemitterSize 3 4 5", [](const host::ParticleSettings& s) { return s.shape.scale.z; }, 5.0f},
      {"emitterType point", [](const host::ParticleSettings& s) { return s.shape.randomDirectionAmount; }, 1.0f},
      {"texPatternH 0\ntexPatternV 0\ntexPatternStart 3\ntexPatternEnd 3",
       [](const host::ParticleSettings& s) { return s.textureSheetAnimation.startFrame.evaluate(0, 0.5f); }, 3.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.get(last(read(c.text))), c.expected, 1e-6f) << c.text;
}

TEST(ParticleDefinition, RangesUseValuesOfEarlierLines) {
  // The random amount is a full width, half of it to each side: a time of 2 with 0.5 gives 1.5 to
  // 2.5.
  expectRange(last(read("particleLifeTime 2\nparticleLifeRandom 0.5")).startLifetime, 1.5f, 2.5f, "life");
  // The random line writes the range. Read first, it finds a time of 0 and gives 0 to 0, and the
  // later time line does not work it out again.
  expectRange(last(read("particleLifeRandom 0.5\nparticleLifeTime 2")).startLifetime, 0, 0, "life before time");
  // Sizes are doubled, 0.5 and 1 becoming 1 and 2. The maxSize line writes the range, so in the
  // next case, where it comes first, the minimum is still 0.
  expectRange(last(read("minSize 0.5\nmaxSize 1")).startSize, 1, 2, "size");
  expectRange(last(read("maxSize 1\nminSize 0.5")).startSize, 0, 2, "size before minimum");
  // Frames become fractions of the whole sheet: 4 x 2 is 8 tiles, so 2 / 8 = 0.25 and 6 / 8 =
  // 0.75.
  auto sheet = last(read("texPatternH 4\ntexPatternV 2\ntexPatternStart 2\ntexPatternEnd 6")).textureSheetAnimation;
  EXPECT_TRUE(sheet.enabled);
  EXPECT_EQ(sheet.numTilesX, 4);
  EXPECT_EQ(sheet.numTilesY, 2);
  expectRange(sheet.startFrame, 0.25f, 0.75f, "frames");
  // Equal start and end frames give a constant, not a range of no width. The row count is not set
  // and counts as 1, so frame 1 of 4 is 0.25.
  auto same = last(read("texPatternH 4\ntexPatternStart 1\ntexPatternEnd 1")).textureSheetAnimation;
  EXPECT_EQ(same.startFrame.mode, MinMaxCurve::Mode::Constant);
  EXPECT_FLOAT_EQ(same.startFrame.evaluate(0, 0), 0.25f);
  auto cycle = last(read("texPatternCycle")).textureSheetAnimation;
  EXPECT_EQ(cycle.frameOverTime.evaluate(0.7f, 0.5f), 0.0f);
  // The velocity follows linearVelocity (x mirrored).
  auto vol = last(read("linearVelocity 1 2 3\nlinearVelocityRandom 0.5")).velocityOverLifetime;
  EXPECT_TRUE(vol.enabled);
  // The random 0.5 scales each axis by 0.75 to 1.25. Mirroring x turns both ends negative but does
  // not swap them, so min is the larger number here.
  expectRange(vol.x, -0.75f, -1.25f, "vx");
  expectRange(vol.y, 1.5f, 2.5f, "vy");
  expectRange(vol.z, 2.25f, 3.75f, "vz");
  // A start angle of 90 degrees about z is 270 degrees the host's way round.
  auto rot = last(read("angle 0 0 90\nangleRandRange 0 0 10"));
  EXPECT_TRUE(rot.startRotation3D);
  const float pi = 3.1415927f;
  // Here the random range of 10 degrees applies in full to each side, pi / 18 either way, unlike
  // the velocity's, which is halved.
  expectRange(rot.startRotationZ, 1.5f * pi - pi / 18, 1.5f * pi + pi / 18, "rz");
  // Spin is turned from degrees to radians with its sign kept: 180 gives pi and -45 gives -pi / 4.
  // The start angle above is turned round instead.
  auto spin = last(read("angluarVelocity 180 90 -45")).rotationOverLifetime;
  EXPECT_TRUE(spin.enabled && spin.separateAxes);
  EXPECT_FLOAT_EQ(spin.x.evaluate(0, 0), pi);
  EXPECT_FLOAT_EQ(spin.z.evaluate(0, 0), -pi / 4);
}

TEST(ParticleDefinition, TypeWordAndKeysCarryOverToLaterEmitters) {
  ParticleDefinition d = read(
      "name a\nemitterType point\nstartBrightness 0.5\nendBrightness 1\nstartAlpha 1\nendBrightnessTime 1\n"
      "name b\nemitterSize 3 3 3\nendBrightnessTime 1");
  ASSERT_EQ(d.emitters.size(), 2u);
  const auto& b = d.emitters[1].settings;
  // Emitter b asks for size 3 but gets the point emitter's 0.01, since the type word read for a is
  // still in force.
  EXPECT_FLOAT_EQ(b.shape.scale.x, 0.01f);
  // b set neither type nor shape: the shape and space stay the host's.
  EXPECT_EQ(b.simulationSpace, host::ParticleSpace::Local);
  // In b only endBrightnessTime is given. That line builds the colour curve from the keys left by
  // a, so it starts at brightness 0.5 and ends at 1.
  ASSERT_TRUE(b.colorOverLifetime.enabled);
  host::Color start = b.colorOverLifetime.color.evaluate(0);
  EXPECT_FLOAT_EQ(start.r, 0.5f);
  EXPECT_FLOAT_EQ(start.a, 1.0f);
  EXPECT_FLOAT_EQ(b.colorOverLifetime.color.evaluate(1).r, 1.0f);
}

TEST(ParticleDefinition, KeyTimesSpreadWhenEndEqualsStart) {
  // With start and end both at 0.3 the three keys would share one time, so they are spread over
  // the whole life at 0, 0.5 and 1.
  auto col = last(read("startBrightnessTime 0.3\nendBrightnessTime 0.3")).colorOverLifetime.color;
  ASSERT_EQ(col.colorKeys.size(), 3u);
  EXPECT_FLOAT_EQ(col.colorKeys[0].time, 0.0f);
  EXPECT_FLOAT_EQ(col.colorKeys[1].time, 0.5f);
  EXPECT_FLOAT_EQ(col.colorKeys[2].time, 1.0f);
  // Alpha keys as they stood: all at 0 with value 0 until set.
  ASSERT_EQ(col.alphaKeys.size(), 3u);
  EXPECT_FLOAT_EQ(col.evaluate(0.5f).a, 0.0f);

  auto sol = last(read("startScale 1 2 3\nmiddleScale 4 5 6\nendScale 7 8 9\nstartScaleTime 0.2\nendScaleTime 0.8"))
                 .sizeOverLifetime;
  ASSERT_TRUE(sol.enabled && sol.separateAxes);
  ASSERT_EQ(sol.x.curve.keys.size(), 3u);
  // The middle key has no time of its own: it lies half-way between start and end, (0.2 + 0.8) / 2
  // = 0.5.
  EXPECT_FLOAT_EQ(sol.x.curve.keys[1].time, 0.5f);
  EXPECT_FLOAT_EQ(sol.x.evaluate(0.5f, 0), 4.0f);
  EXPECT_FLOAT_EQ(sol.y.evaluate(0.8f, 0), 8.0f);
  EXPECT_FLOAT_EQ(sol.z.evaluate(0.35f, 0), 4.5f);  // half-way from 3 to 6
}

TEST(ParticleDefinition, RandomColoursFillOnlyStoredBands) {
  // A count of 1 gives two entries: only the red band is stored, and the start colour comes
  // from a two-key gradient that is red throughout.
  auto s = last(read("randomColorCount 1\nrandomColor0 1 0 0 1\nrandomColor1 0 0 1 1\nrandomColor3 1 1 1 1"));
  ASSERT_EQ(s.startColor.mode, host::MinMaxGradient::Mode::RandomColor);
  const auto& keys = s.startColor.gradient.colorKeys;
  ASSERT_EQ(keys.size(), 2u);
  // The red band's second key lies just below 0.25, a quarter of the range. Past it the gradient
  // holds its last colour, so 0.3 and 0.99 are red too.
  EXPECT_FLOAT_EQ(keys[1].time, 0.2499f);
  for (float t : {0.0f, 0.3f, 0.99f}) {
    host::Color c = s.startColor.evaluate(t);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.b, 0.0f);
  }
  // Four bands, one colour each, with equal chance.
  auto four = last(
      read("randomColorCount 4\nrandomColor0 1 0 0 1\nrandomColor1 0 1 0 1\nrandomColor2 0 0 1 1\n"
           "randomColor3 1 1 0 1"));
  // Two keys for each of four bands. The samples 0.1, 0.4, 0.6 and 0.9 fall one in each quarter,
  // so each reads a different colour.
  ASSERT_EQ(four.startColor.gradient.colorKeys.size(), 8u);
  EXPECT_EQ(four.startColor.evaluate(0.1f).r, 1.0f);
  EXPECT_EQ(four.startColor.evaluate(0.4f).g, 1.0f);
  EXPECT_EQ(four.startColor.evaluate(0.6f).b, 1.0f);
  host::Color yellow = four.startColor.evaluate(0.9f);
  // The sum reaches 2 only if red and green are both full, which tells yellow from the plain red
  // and green of the first two bands.
  EXPECT_EQ(yellow.r + yellow.g, 2.0f);
  // Without randomColorCount nothing is stored; the gradient has no keys and gives white.
  auto none = last(read("randomColor0 1 0 0 1\nrandomColor3 0 0 0 1"));
  EXPECT_TRUE(none.startColor.gradient.colorKeys.empty());
  EXPECT_EQ(none.startColor.evaluate(0.5f).g, 1.0f);
  // A count of 0 keeps one entry, which randomColor0 makes white.
  auto one = last(read("randomColorCount 0\nrandomColor0 1 0 0 1\nrandomColor3 0 0 0 1"));
  ASSERT_EQ(one.startColor.gradient.colorKeys.size(), 1u);
  EXPECT_EQ(one.startColor.evaluate(0.5f).b, 1.0f);
}

TEST(ParticleDefinition, RandomColourCountHeldToStoredEntries) {
  // Counts above 4 are held to the eight keys of four bands. The largest would overflow an int if
  // doubled, so it also covers the top of the range. Green at 0.9 shows that the fourth colour was
  // stored.
  for (const char* n : {"5", "1000000000", "2147483647"}) {
    auto s = last(read(std::string("randomColorCount ") + n + "\nrandomColor3 0 1 0 1"));
    EXPECT_EQ(s.startColor.gradient.colorKeys.size(), 8u) << n;
    EXPECT_EQ(s.startColor.evaluate(0.9f).g, 1.0f) << n;
  }
  // A negative count ends like 0 above, with one key, so the list is not left empty.
  auto negative = last(read("randomColorCount -3\nrandomColor3 0 1 0 1"));
  EXPECT_EQ(negative.startColor.gradient.colorKeys.size(), 1u);
}

TEST(ParticleDefinition, BillboardWordGivesRenderMode) {
  struct Case {
    const char* word;
    host::ParticleRenderMode mode;
  };
  // Case is ignored, but only the word true gives a billboard. Other words, and the empty word
  // after the trailing blank, give a mesh. The sort mode is the same either way.
  const Case cases[] = {{"true", host::ParticleRenderMode::Billboard},
                        {"TRUE", host::ParticleRenderMode::Billboard},
                        {"False", host::ParticleRenderMode::Mesh},
                        {"yes", host::ParticleRenderMode::Mesh},
                        {"", host::ParticleRenderMode::Mesh}};
  for (const Case& c : cases) {
    auto r = last(read(std::string("billboard ") + c.word)).renderer;
    EXPECT_EQ(r.renderMode, c.mode) << c.word;
    EXPECT_EQ(r.sortMode, host::ParticleSortMode::YoungestInFront) << c.word;
  }
}

TEST(ParticleDefinition, KeywordsWithoutArgumentTakeEmptyText) {
  ParticleDefinition d = read("name\nemitterType\ntexture\nemitterSize 2 2 2");
  ASSERT_EQ(d.emitters.size(), 1u);
  // A name line without a word gives an empty name, not the "no name" of an emitter opened by
  // another line.
  EXPECT_EQ(d.emitters[0].name, "");
  EXPECT_EQ(d.emitters[0].textureName, "");
  // An empty type word still moves the emitter to world space, though it does not hold the size to
  // 0.01 as point does.
  EXPECT_EQ(d.emitters[0].settings.simulationSpace, host::ParticleSpace::World);
  EXPECT_FLOAT_EQ(d.emitters[0].settings.shape.scale.x, 2.0f);
  EXPECT_TRUE(d.refusedTextures.empty());
}

TEST(ParticleDefinition, TextureNamesStayInsideTheGameFolder) {
  struct Case {
    const char* word;
    const char* name;  // "" for none
    bool refused;
  };
  // Names are lowered in case, lose their extension and get forward slashes. From
  // particle/textures one step up still lies in the game folder; three steps leave it, and so does
  // a path from the root. A refused name keeps its emitter but leaves the texture empty and is
  // listed.
  const Case cases[] = {
      {"Spark.png", "particle/textures/spark", false},
      {"sub\\Spark.PNG", "particle/textures/sub/spark", false},
      {"../flare.png", "particle/flare", false},
      {"../../../outside.png", "", true},
      {"../../../../etc/passwd", "", true},
      {"/etc/passwd", "", true},
      // Only the naming rule's removal of the extension and of "./" makes this one climb.
      {".../.mtSe", "", true},
  };
  for (const Case& c : cases) {
    ParticleDefinition d = read(std::string("texture ") + c.word);
    ASSERT_EQ(d.emitters.size(), 1u);
    EXPECT_EQ(d.emitters[0].textureName, c.name) << c.word;
    EXPECT_EQ(d.refusedTextures.size(), c.refused ? 1u : 0u) << c.word;
  }
}

TEST(ParticleDefinition, NumberForms) {
  struct FloatCase {
    const char* text;
    float value;
  };
  // Brackets or a trailing minus make a number negative, and commas may group digits but not lead.
  // Text that does not parse, or is too large for a float such as 1e40, gives 0, not infinity or
  // an error. The literal with the currency sign is cut in two because a hex escape would take the
  // 5 as one more digit.
  const FloatCase floats[] = {{"1.5", 1.5f},
                              {"-2", -2},
                              {"+4", 4},
                              {"(3)", -3},
                              {"2-", -2},
                              {"1,000.5", 1000.5f},
                              {"1e3", 1000},
                              {"2.5E-1", 0.25f},
                              {".5", 0.5f},
                              {"5.", 5},
                              {"\t7", 7},
                              {"\xC2\xA4"
                               "5",
                               5},
                              {"", 0},
                              {"abc", 0},
                              {",5", 0},
                              {"1e", 0},
                              {"1e40", 0},
                              {".", 0},
                              {"1.2.3", 0},
                              {"--1", 0},
                              {"(1", 0},
                              {"0x10", 0},
                              {"1 ", 1},
                              {"NaN", 0}};
  for (const FloatCase& c : floats) EXPECT_FLOAT_EQ(VantorGfx::parseParticleFloat(c.text), c.value) << c.text;
  struct IntCase {
    const char* text;
    int value;
  };
  // A fraction is not cut down to 1 but refused, giving 0, as is a number too large for an int.
  // The lowest int is written as a subtraction because 2147483648 by itself does not fit an int.
  const IntCase ints[] = {{"12", 12},
                          {"-3", -3},
                          {"+8", 8},
                          {"1.5", 0},
                          {"", 0},
                          {"-", 0},
                          {"2147483647", 2147483647},
                          {"-2147483648", -2147483647 - 1},
                          {"99999999999", 0}};
  for (const IntCase& c : ints) EXPECT_EQ(VantorGfx::parseParticleInt(c.text), c.value) << c.text;
  EXPECT_TRUE(VantorGfx::parseParticleBool("tRuE"));
  EXPECT_FALSE(VantorGfx::parseParticleBool("1"));
  EXPECT_FALSE(VantorGfx::parseParticleBool("truex"));
}

}  // namespace
