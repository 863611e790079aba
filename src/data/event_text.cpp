// The text form of an event: its pages with their conditions and scripts, one key and
// value per line, indented by tabs.
#include <memory>

#include "data/catalog.h"
#include "data/event.h"

namespace Orvel::Common::Rom {

// The last argument of write steps the nesting: 1 on a line that opens a block, -1 on the line
// that closes it, 0 otherwise. The steps must add up to zero over a page, or the following pages
// shift.
void Event::Sheet::saveToText(const TextLineWrite& write, const Catalog* catalog) const {
  write("シート", name, 1);
  write("グラフィック", graphic.ToString(), 0);
  // Left out when empty. The reader then never meets the key, and a new page keeps its empty
  // motion.
  if (!graphicMotion.empty()) write("モーション", graphicMotion, 0);
  write("向き", std::to_string(direction), 0);
  write("向き固定", TextValue::ofBool(fixDirection), 0);
  write("衝突判定", TextValue::ofBool(collidable), 0);
  write("移動速度", std::to_string(moveSpeed), 0);
  write("移動頻度", std::to_string(moveTiming), 0);
  write("移動タイプ", enumName(moveType), 0);
  write("移動制限右", std::to_string(movingLimitRight), 0);
  write("移動制限左", std::to_string(movingLimitLeft), 0);
  write("移動制限上", std::to_string(movingLimitUp), 0);
  write("移動制限下", std::to_string(movingLimitDown), 0);
  for (const auto& c : condList) {
    write("条件", enumName(c.type), 1);
    write("比較演算子", enumName(c.cond), 0);
    write("インデックス", std::to_string(c.index), 0);
    write("オプション", std::to_string(c.option), 0);
    // Left out when empty, in which case the condition read back keeps its default empty GUID.
    if (!c.refGuid.isEmpty()) write("Guid参照", c.refGuid.ToString(), 0);
    write("条件終了", std::nullopt, -1);
  }
  // A page whose script is not in the catalog has no script block and reads back without one.
  if (const Script* s = catalog != nullptr ? catalog->getItemFromGuid<Script>(script) : nullptr) {
    write("スクリプト", std::nullopt, 1);
    s->saveToText(write);
    write("スクリプト終了", std::nullopt, -1);
  }
  write("シート終了", std::nullopt, -1);
}

// Starts after the "シート" line, which Event::loadFromText has consumed and whose value became the
// page's name. Keys may come in any order, and unknown ones are ignored, so a text with additional
// keys still loads.
void Event::Sheet::loadFromText(TextLineReader& reader) {
  std::optional<Condition> condition;  // between "条件" and "条件終了"
  std::string text;
  while (reader.readLine(text)) {
    TextLine line = TextLine::parse(text);
    const std::string& key = line.key;
    const auto& value = line.value;
    if (key == "シート終了") break;
    if (key == "グラフィック") {
      graphic = TextValue::toGuid(value);
    } else if (key == "モーション") {
      if (value) graphicMotion = *value;
    } else if (key == "向き") {
      direction = TextValue::toInt(value);
    } else if (key == "向き固定") {
      fixDirection = TextValue::toBool(value);
    } else if (key == "衝突判定") {
      collidable = TextValue::toBool(value);
    } else if (key == "移動速度") {
      moveSpeed = TextValue::toInt(value);
    } else if (key == "移動頻度") {
      moveTiming = TextValue::toInt(value);
    } else if (key == "移動タイプ") {
      // A missing value or an unknown name leaves the current type in place instead of failing the
      // page.
      if (value)
        if (auto t = enumFromName<MoveType>(*value)) moveType = *t;
    } else if (key == "移動制限右") {
      movingLimitRight = TextValue::toInt(value);
    } else if (key == "移動制限左") {
      movingLimitLeft = TextValue::toInt(value);
    } else if (key == "移動制限上") {
      movingLimitUp = TextValue::toInt(value);
    } else if (key == "移動制限下") {
      movingLimitDown = TextValue::toInt(value);
    } else if (key == "条件") {
      condition.emplace();  // an earlier condition without its end is dropped
      if (value)
        if (auto t = enumFromName<Condition::Type>(*value)) condition->type = *t;
    } else if (key == "条件終了") {
      // A condition enters the list only at its end line. An end without a start adds nothing, and
      // a condition still open when the page ends is lost.
      if (condition) condList.push_back(*condition);
      condition.reset();
    } else if (key == "比較演算子" || key == "インデックス" || key == "オプション" || key == "Guid参照") {
      if (!condition) continue;  // outside a condition
      if (key == "比較演算子") {
        if (value)
          if (auto c = enumFromName<Script::Command::ConditionType>(*value)) condition->cond = *c;
      } else if (key == "インデックス") {
        condition->index = TextValue::toInt(value);
      } else if (key == "オプション") {
        condition->option = TextValue::toInt(value);
      } else {
        condition->refGuid = TextValue::toGuid(value);
      }
    } else if (key == "スクリプト") {
      auto s = std::make_unique<Script>();
      // The script reads its lines from the same reader, so this loop goes on behind whatever it
      // consumed. A "スクリプト終了" line that reaches this loop matches no branch and does no harm.
      s->loadFromText(reader);
      // Copied before the script is moved into the catalog, since s is empty afterwards.
      Guid scriptGuid = s->guId;
      // Without a catalog to hold it the script is not kept, and the page has none.
      Catalog* catalog = Catalog::sInstance;
      // A null result from addItem counts as not kept, so the page never points to a script that
      // was refused.
      bool kept = catalog != nullptr && catalog->addItem(std::move(s), Catalog::OVERWRITE_RULES::NEVER) != nullptr;
      script = kept ? scriptGuid : Guid();
    }
  }
}

void Event::saveToText(std::ostream& out) const { saveToText(out, Catalog::sInstance); }

// Writes just the name and the pages; the template fields and the default direction are not part
// of this form.
void Event::saveToText(std::ostream& out, const Catalog* catalog) const {
  TextLineWriter writer(out);
  TextLineWrite write = writer.callback();
  // A new GUID: a copy read back becomes a new event.
  write("Guid", Guid::NewGuid().ToString(), 0);
  write("イベント名", name, 0);
  for (const auto& sheet : sheetList) sheet.saveToText(write, catalog);
}

bool Event::loadFromText(TextLineReader& reader) {
  std::string text;
  while (reader.readLine(text)) {
    TextLine line = TextLine::parse(text);
    // The template line has been consumed when this returns, so the caller continues with the line
    // after it.
    if (line.key == "テンプレート定義") return true;
    if (line.key == "イベント名") {
      name = line.value.value_or("");
    } else if (line.key == "シート") {
      // Pages are added behind those already present, because the list is not emptied first.
      Sheet& sheet = sheetList.emplace_back();
      sheet.name = line.value.value_or("");
      sheet.loadFromText(reader);
    }
  }
  return false;
}

}  // namespace Orvel::Common::Rom
