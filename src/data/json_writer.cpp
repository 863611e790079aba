/*
 * Builds JSON text in one growing string, and turns a record's field listing into it. JsonWriter
 * places the commas itself, from one flag per open container and a mark that a key was just
 * written. JsonFieldSink puts a key before each value unless the innermost open container is a
 * list. writePlayData opens one object per part and lets the part describe itself into the sink.
 * Calls must nest: each begin needs its end, and each key its value.
 */
#include "data/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "data/game_data_manager.h"
#include "data/party.h"
#include "data/start_settings.h"
#include "data/system_data.h"

namespace Orvel::Common {

// Runs before each key and value. Writing {"a":1,"b":2}: key a clears the first-entry flag, value
// 1 only consumes afterKey_, and key b finds the flag cleared and adds the comma.
void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_.empty()) {
    if (!first_.back()) out_.push_back(',');
    first_.back() = false;
  }
}

void JsonWriter::beginObject() {
  beforeValue();
  out_.push_back('{');
  first_.push_back(true);
}

// Needs an open container, as the pop takes its flag away; the parent's flag was already cleared
// by the begin call.
void JsonWriter::endObject() {
  out_.push_back('}');
  first_.pop_back();
}

void JsonWriter::beginArray() {
  beforeValue();
  out_.push_back('[');
  first_.push_back(true);
}

void JsonWriter::endArray() {
  out_.push_back(']');
  first_.pop_back();
}

void JsonWriter::key(std::string_view k) {
  beforeValue();
  quoted(k);
  out_.push_back(':');
  afterKey_ = true;
}

void JsonWriter::string(std::string_view s) {
  beforeValue();
  quoted(s);
}

void JsonWriter::quoted(std::string_view s) {
  out_.push_back('"');
  // Read as unsigned, so bytes from 0x80 up do not compare as below 0x20; UTF-8 sequences pass
  // through unchanged.
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out_ += "\\\"";
        break;
      case '\\':
        out_ += "\\\\";
        break;
      case '\n':
        out_ += "\\n";
        break;
      case '\r':
        out_ += "\\r";
        break;
      case '\t':
        out_ += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out_ += buf;
        } else {
          out_.push_back(static_cast<char>(c));
        }
    }
  }
  out_.push_back('"');
}

void JsonWriter::integer(std::int64_t v) {
  beforeValue();
  out_ += std::to_string(v);
}

void JsonWriter::number(double v) {
  if (!std::isfinite(v)) {
    // null() calls beforeValue() itself, so it must not have run yet here, or a list would get two
    // commas.
    null();  // JSON has no NaN or infinity
    return;
  }
  beforeValue();
  // The shortest text that reads back as the same value; a value that is a float (most
  // stored fields are) is written as that float, so 0.1f shows as 0.1.
  char buf[64];
  // Widened to double, 0.1f is 0.10000000149011612; it survives the trip through float, so the
  // float overload prints 0.1.
  auto f = static_cast<float>(v);
  auto res = static_cast<double>(f) == v ? std::to_chars(buf, buf + sizeof buf, f)
                                         : std::to_chars(buf, buf + sizeof buf, v);
  // The shortest form of a double takes at most 24 characters, so it fits the buffer.
  out_.append(buf, res.ptr);
}

void JsonWriter::boolean(bool v) {
  beforeValue();
  out_ += v ? "true" : "false";
}

void JsonWriter::null() {
  beforeValue();
  out_ += "null";
}

void JsonWriter::raw(std::string_view json) {
  beforeValue();
  out_ += json;
}

void JsonFieldSink::name(std::string_view n) {
  // List entries carry no key in JSON, so the name is dropped there; outside a begun object or
  // list it is written.
  if (inList_.empty() || !inList_.back()) json_.key(n);
}

void JsonFieldSink::integer(std::string_view n, std::int64_t value) {
  name(n);
  json_.integer(value);
}
void JsonFieldSink::number(std::string_view n, double value) {
  name(n);
  json_.number(value);
}
void JsonFieldSink::boolean(std::string_view n, bool value) {
  name(n);
  json_.boolean(value);
}
void JsonFieldSink::text(std::string_view n, std::string_view value) {
  name(n);
  json_.string(value);
}
void JsonFieldSink::guid(std::string_view n, const Guid& value) {
  name(n);
  json_.string(value.ToString());
}
void JsonFieldSink::beginObject(std::string_view n) {
  name(n);
  json_.beginObject();
  inList_.push_back(false);
}
void JsonFieldSink::endObject() {
  json_.endObject();
  inList_.pop_back();
}
void JsonFieldSink::beginList(std::string_view n) {
  name(n);
  json_.beginArray();
  inList_.push_back(true);
}
void JsonFieldSink::endList() {
  json_.endArray();
  inList_.pop_back();
}

namespace {

// The object is opened on the writer, not the sink, so the sink's stack stays empty and its names
// are written as keys. A missing part still gets its key, with null.
void object(JsonWriter& json, JsonFieldSink& sink, const char* name, const IGameDataItem* item) {
  json.key(name);
  if (!item) {
    json.null();
    return;
  }
  json.beginObject();
  item->describe(sink);
  json.endObject();
}

}  // namespace

void writePlayData(JsonWriter& json, const GameDataManager& data) {
  JsonFieldSink sink(json);
  object(json, sink, "party", data.party.get());
  object(json, sink, "system", data.system.get());
  object(json, sink, "start", data.start.get());
}

}  // namespace Orvel::Common
