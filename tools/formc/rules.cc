/*
 * Turns the rule sentences into a C++ table at the end of the generated header. Each line is split
 * into form, field and quoted sentence, then the two names are resolved to numbers through the
 * catalogue and the form's screen. Faults are gathered over the whole file, and the table is
 * written only if there were none.
 */
#include "tools/formc/rules.h"

#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace orvika::formc {

namespace {

struct Rule {
  int type;
  int field;
  std::string text;
};

// A sentence with a quote is refused earlier, so in practice this doubles backslashes: a\b is
// written as a\\b.
std::string escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

bool compile_rules(const std::string& file, const std::string& content, const Catalogue& catalogue,
                   const std::vector<CompiledScreen>& screens, std::string* header,
                   Diagnostics* errors) {
  // The list may already hold faults from other sources; only those added here decide the result.
  const size_t before = errors->size();
  std::map<std::string, int> types;  // catalogue name -> form type
  // A form's type is its position in the catalogue, counted from 0.
  for (size_t t = 0; t < catalogue.entries.size(); ++t) types[catalogue.entries[t].name] = int(t);
  // Holds pointers into screens; form types that share a screen point to the same source.
  std::map<int, const ScreenSrc*> screen_of;
  for (const auto& cs : screens)
    for (int t : cs.source.types()) screen_of[t] = &cs.source;

  std::vector<Rule> rules;
  // Keyed by form type as well, so forms sharing a screen can each have a rule for the same line.
  std::set<std::pair<int, int>> seen;
  std::istringstream in(content);
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const size_t start = raw.find_first_not_of(" \t");
    if (start == std::string::npos || raw[start] == '#') continue;
    std::istringstream words(raw.substr(start));
    std::string form, field;
    words >> form >> field;
    const size_t open = raw.find('"');
    const size_t close = raw.rfind('"');
    // The last test catches a missing field name: in 4868 "A." the second word is the sentence
    // itself.
    if (field.empty() || open == std::string::npos || close == open ||
        raw.find_first_not_of(" \t", close + 1) != std::string::npos ||
        raw.find('"', start) != open || field.find('"') != std::string::npos) {
      errors->push_back({file, n, "expected FORM FIELD \"sentence\""});
      continue;
    }
    const std::string text = raw.substr(open + 1, close - open - 1);
    const auto type = types.find(form);
    if (type == types.end()) {
      errors->push_back({file, n, "no form " + form + " in the catalogue"});
      continue;
    }
    const auto screen = screen_of.find(type->second);
    if (screen == screen_of.end()) {
      errors->push_back({file, n, "form " + form + " has no screen"});
      continue;
    }
    const auto fields = screen->second->all_fields();
    int id = -1;
    // The index is the field number, so unnamed fields are passed over but still counted.
    for (size_t i = 0; i < fields.size(); ++i)
      if (!fields[i]->name.empty() && fields[i]->name == field) id = static_cast<int>(i);
    if (id < 0) {
      errors->push_back({file, n, "form " + form + " has no line " + field});
      continue;
    }
    // The sentence runs from the first quote to the last, so an inner quote ends up in it and is
    // refused here.
    if (text.empty() || text.size() > kMaxRuleLength || text.find('"') != std::string::npos) {
      errors->push_back({file, n,
                         "the sentence is empty, has a quote or is longer than " +
                             std::to_string(kMaxRuleLength) + " characters"});
      continue;
    }
    if (!seen.emplace(type->second, id).second) {
      errors->push_back({file, n, form + " " + field + " has a rule already"});
      continue;
    }
    rules.push_back({type->second, id, text});
  }
  if (errors->size() != before) return false;

  // The table uses std::array, so the header must already include it.
  std::string h = "\nnamespace orvika::fields {\n\n";
  h += "// The one-sentence rule of a calculated line.\n";
  h += "struct LineRule {\n  int form_type;\n  int field;\n  const char* text;\n};\n\n";
  h += "inline constexpr std::array<LineRule, " + std::to_string(rules.size()) + "> kRules = {{\n";
  for (const Rule& r : rules)
    h += "    {" + std::to_string(r.type) + ", " + std::to_string(r.field) + ", \"" +
         escaped(r.text) + "\"},\n";
  h += "}};\n\n}  // namespace orvika::fields\n";
  *header += h;
  return true;
}

}  // namespace orvika::formc
