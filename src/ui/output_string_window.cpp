/*
 * Edits and draws a short text of limited length, one character per cell. Each update reads the
 * input window's current key and changes the text or restores the initial one; drawing then lays
 * the cells out symmetrically around a fixed x. The maximum length must be set before the initial
 * text, because SetInputs checks against it and a later change does not cut the text.
 */
#include "ui/output_string_window.h"

#include <cmath>
#include <vector>

#include "data/field_sink.h"
#include "data/utf8.h"
#include "services/graphics.h"
#include "services/text_drawer.h"
#include "services/window_drawer.h"
#include "ui/input_window.h"
#include "ui/window_system.h"

namespace Orvel::UI {

using Engine::Graphics;
using Kind = InputObject::InputType;

namespace {

// The text cut into its characters (code points).
std::vector<std::string> characters(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // The pieces keep their original bytes, so a piece's size is also its byte count in the text.
    // The loop needs a length of at least 1 to advance.
    const size_t n = Common::decodeUtf8At(text, i).length;
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

int OutputStringWindow::inputLength() const { return static_cast<int>(characters(inputs).size()); }

void OutputStringWindow::SetInputs(const std::string& text) {
  inputs = static_cast<int>(characters(text).size()) > stringLength ? std::string() : text;
  defaultInputs = inputs;
}

void OutputStringWindow::UpdateCallback() {
  if (!inputWindow) return;
  const auto append = [this](const std::string& c) {
    if (inputLength() < stringLength) {
      inputs += c;
      playSystemSound(SystemSound::TextInput);
    } else {
      // A full text stays as it is, and the delete sound tells the player so.
      playSystemSound(SystemSound::TextDelete);
    }
  };
  switch (inputWindow->GetInputState()) {
    case Kind::CHARACTER: {
      std::string c;
      Common::appendUtf8(c, inputWindow->GetCurrentInput());
      append(c);
      break;
    }
    case Kind::SPACE:
      append(" ");
      break;
    case Kind::DELETE: {
      std::vector<std::string> chars = characters(inputs);
      // Cuts the bytes of the last character, not one byte: "aé" has 3 bytes, the last piece 2, so
      // 1 remains. An empty text stays empty but still sounds.
      if (!chars.empty()) inputs.resize(inputs.size() - chars.back().size());
      playSystemSound(SystemSound::TextDelete);
      break;
    }
    case Kind::END:
      playSystemSound(SystemSound::Decide);
      break;
    case Kind::CANCEL:
      inputs = defaultInputs;
      playSystemSound(SystemSound::Cancel);
      break;
    case Kind::NONE:
    case Kind::TYPE:
      break;
  }
}

void OutputStringWindow::DrawCallback() {
  if (!p) return;
  const int n = stringLength;
  // The centre of the first cell: 10 cells give 240 - 15 * 9 = 105, and the last centre is 375.
  const float x0 = DRAW_POSITION_X - OFFSET_WIDTH / 2 * static_cast<float>(n - 1);
  const std::vector<std::string> chars = characters(inputs);
  if (n > 0 && p->selBox && inputWindow) {
    // A full text has no next cell, so the highlight stays on the last one.
    const int k = std::min(static_cast<int>(chars.size()), n - 1);
    p->selBox->Draw(xna::Vector2(x0 + OFFSET_WIDTH * static_cast<float>(k) + HIGHLIGHT_OFFSET_X,
                                 DRAW_POSITION_Y + HIGHLIGHT_OFFSET_Y),
                    xna::Vector2(40, 40), inputWindow->GetBlinker().getColor());
  }
  if (p->textDrawer)
    for (size_t i = 0; i < chars.size(); ++i) {
      const float width = p->textDrawer->MeasureString(chars[i]).X;
      p->textDrawer->DrawString(chars[i],
                                xna::Vector2(x0 + OFFSET_WIDTH * static_cast<float>(i) - width / 2, DRAW_POSITION_Y),
                                xna::Color::White, 0);
    }
  for (int i = 0; i < n; ++i)
    Graphics::DrawFillRect(static_cast<int>(std::floor(x0 - 10.5f + OFFSET_WIDTH * static_cast<float>(i))), 50, 24, 5,
                           255, 255, 255, 255, 0);
}

void OutputStringWindow::describe(Common::FieldSink& sink) const {
  CommonWindow::describe(sink);
  sink.text("text", inputs);
  // The maximum length, not the number of characters typed.
  sink.integer("length", stringLength);
}

}  // namespace Orvel::UI
