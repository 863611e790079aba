// The text form of a script, as the event text writer and reader carry it.
#include "data/console_log.h"
#include "data/script.h"

namespace Orvel::Common::Rom {

// The third argument is 1 on the line that opens a command, -1 on the one that closes it and 0
// elsewhere, so the steps of a whole script add up to 0. The "スクリプト終了" that loadFromText stops on
// is not written here.
void Script::saveToText(const TextLineWrite& write) const {
  write("開始条件", enumName(trigger), 0);
  write("高さ無視", TextValue::ofBool(ignoreHeight), 0);
  write("判定拡張", TextValue::ofBool(expandArea), 0);
  for (const auto& line : commands) {
    write("コマンド", enumName(line.type), 1);
    for (const auto& a : line.attrList) {
      switch (a->type()) {
        case Attr::ATTR_INT:
          write("整数", std::to_string(a->GetInt()), 0);
          break;
        case Attr::ATTR_GUID:
          write("Guid", a->GetGuid().ToString(), 0);
          break;
        default:
          write("文字列", a->GetString(), 0);
          break;
      }
    }
    write("コマンド終了", std::nullopt, -1);
  }
}

void Script::loadFromText(TextLineReader& reader) {
  Depth depth;
  // The line between its "コマンド" and "コマンド終了"; none outside a line and inside a
  // line of an unknown kind, whose attributes are then skipped with it.
  std::optional<Command> current;
  std::string text;
  while (reader.readLine(text)) {
    TextLine line = TextLine::parse(text);
    const std::string& key = line.key;
    // The end mark is consumed, leaving the reader on the line after it.
    if (key == "スクリプト終了") break;
    if (key == "開始条件") {
      // An unknown or missing trigger name keeps the present trigger.
      if (line.value)
        if (auto t = enumFromName<Trigger>(*line.value)) trigger = *t;
    } else if (key == "高さ無視") {
      ignoreHeight = TextValue::toBool(line.value);
    } else if (key == "判定拡張") {
      expandArea = TextValue::toBool(line.value);
    } else if (key == "コマンド") {
      // A new "コマンド" drops a command that was never closed.
      current.reset();
      auto kind = line.value ? enumFromName<Command::FuncType>(*line.value) : std::nullopt;
      if (kind) {
        current.emplace(*kind);
      } else {
        ConsoleLog::writeLine("Script text: unknown command kind \"" + line.value.value_or("") +
                              "\"; the command is skipped.");
      }
    } else if (key == "コマンド終了") {
      if (current) {
        // Indents are not in the text; they are rebuilt from the order of the kinds. Skipped
        // commands never reach place(), so they do not affect the depth.
        current->indent = depth.place(current->type);
        commands.push_back(std::move(*current));
        current.reset();
      }
    } else if (current) {
      if (key == "整数") {
        current->pushAttr(TextValue::toInt(line.value));
      } else if (key == "Guid") {
        current->pushAttr(TextValue::toGuid(line.value));
      } else if (key == "文字列") {
        // A missing value still adds an empty string, keeping later attributes at their positions.
        current->pushAttr(line.value ? TextValue::unescapeLineBreaks(*line.value) : std::string());
      }
    }
  }
}

}  // namespace Orvel::Common::Rom
