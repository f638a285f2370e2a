#include "tools/formc/header.h"

#include <cctype>
#include <iterator>
#include <map>

namespace orvika::formc {

namespace {

// FieldKind names, in FieldKind order.
constexpr const char* kKindNames[] = {"kKindA",    "kKindB",      "kKindY",       "kKindI",
                                      "kKindN",    "kKindDollar", "kKindPercent", "kKindZ",
                                      "kKindRate", "kKindX"};
static_assert(std::size(kKindNames) == kKindLetters.size());

// A C++ string literal of the bytes; anything but printable ASCII as an
// octal escape, which never runs into the next character.
std::string literal(const std::string& bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c > 0x7E) {
      out += '\\';
      for (int shift = 6; shift >= 0; shift -= 3)
        out += static_cast<char>('0' + ((c >> shift) & 7));
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

// kFields: every field of the screen in field order, with its value's place.
std::string field_specs(const CompiledScreen& cs) {
  std::string h = "inline constexpr FieldSpec kFields[] = {\n";
  const auto fields = cs.source.all_fields();
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldSrc& f = *fields[i];
    std::string area = "Area::kUnbound";
    int offset = 0;
    if (cs.layout.bound) {
      area = f.area == BindArea::kMain ? "Area::kMain" : "Area::kOwn";
      offset = cs.layout.table[i].offset;
    }
    h += "    {" + literal(f.name) + ", " + kKindNames[kind_of_letter(f.kind)] + ", " +
         std::to_string(f.width) + ", " + area + ", " + std::to_string(offset) + ", " +
         literal(f.label) + ", " +
         std::to_string(kind_of_letter(f.kind) | (f.bright ? kKindBright : 0) |
                        (f.protect ? kKindProtected : 0)) +
         "},\n";
  }
  return h + "};\n";
}

// kSchema: one FormSpec per form type, by type.
std::string schema(const Catalogue& catalogue, const std::vector<CompiledScreen>& screens) {
  std::map<int, const CompiledScreen*> screen_of;
  for (const auto& cs : screens) {
    for (int t : cs.source.types()) screen_of[t] = &cs;
  }
  std::string h =
      "\n// By form type: type, name, list name, class, copies, data size, default parent\n"
      "// (type, line, paired line), copy description (offset, length), fields, count.\n"
      "inline constexpr std::array<FormSpec, " +
      std::to_string(catalogue.entries.size()) + "> kSchema = {{\n";
  for (size_t t = 0; t < catalogue.entries.size(); ++t) {
    const CatalogueEntry& e = catalogue.entries[t];
    auto it = screen_of.find(static_cast<int>(t));
    const ScreenSrc* s = it == screen_of.end() ? nullptr : &it->second->source;
    const int count = s ? s->field_count() : 0;
    h += "    FormSpec{" + std::to_string(t) + ", " + literal(e.name) + ", " +
         literal(e.list_name) + ", '" + e.cls + "', " + std::to_string(e.copies) + ", " +
         std::to_string(s ? s->data_size.value_or(0) : 0) + ", " + std::to_string(e.parent.type) +
         ", " + std::to_string(e.parent.line) + ", " + std::to_string(e.parent.paired) + ", " +
         std::to_string(s ? s->describe_offset : -1) + ", " +
         std::to_string(s ? s->describe_length : 0) + ", " +
         (count > 0 ? s->ns + "::kFields" : std::string("nullptr")) + ", " + std::to_string(count) +
         "},\n";
  }
  h += "}};\n";
  h += "\n// By form type: what its computation is handed (0 nothing, 1 the copy\n"
       "// number, 2 the instance).\n"
       "inline constexpr std::array<uint8_t, " +
       std::to_string(catalogue.entries.size()) + "> kComputeArg = {{";
  for (size_t t = 0; t < catalogue.entries.size(); ++t)
    h += (t ? ", " : "") + std::to_string(static_cast<int>(catalogue.entries[t].arg));
  h += "}};\n";
  h += "\n// By form type: whether its first line says whose the form is.\n"
       "inline constexpr std::array<bool, " +
       std::to_string(catalogue.entries.size()) + "> kOwnerLine = {{";
  for (size_t t = 0; t < catalogue.entries.size(); ++t)
    h += std::string(t ? ", " : "") + (catalogue.entries[t].owner_line ? "true" : "false");
  h += "}};\n";
  h += "\n// Form types in the order they print: kPrintStatements where the attached\n"
       "// statements print, kPrintEnd the end.\n"
       "inline constexpr uint8_t kPrintStatements = " +
       std::to_string(kPrintStatements) +
       ";\n"
       "inline constexpr uint8_t kPrintEnd = " +
       std::to_string(kPrintEnd) +
       ";\n"
       "inline constexpr std::array<uint8_t, " +
       std::to_string(catalogue.print_order.size() + 1) + "> kPrintOrder = {{";
  for (int t : catalogue.print_order) h += std::to_string(t) + ", ";
  h += std::to_string(kPrintEnd) + "}};\n";
  h += "\n// By form type: the Form 1040 lines that only its copies deliver.\n";
  std::string by_type;
  for (size_t t = 0; t < catalogue.entries.size(); ++t) {
    const CatalogueEntry& e = catalogue.entries[t];
    by_type +=
        std::string(t ? ", " : "") + (e.delivers.empty() ? "{}" : "kDelivers" + std::to_string(t));
    if (e.delivers.empty()) continue;
    h += "inline constexpr AmountField kDelivers" + std::to_string(t) + "[] = {";
    for (size_t i = 0; i < e.delivers.size(); ++i)
      h += (i ? ", " : "") + std::string("F1040::k") + camel_case(e.delivers[i]);
    h += "};\n";
  }
  h += "inline constexpr std::array<std::span<const AmountField>, " +
       std::to_string(catalogue.entries.size()) + "> kDelivers1040 = {{" + by_type + "}};\n";
  // The kept totals split by kind, so each list is written and zeroed typed.
  std::map<std::string, char> main_kinds;
  for (const auto& cs : screens)
    if (cs.source.type == 1)
      for (const FieldSrc* f : cs.source.all_fields()) main_kinds[f->name] = f->kind;
  h += "\n// By form type: the Form 1040 totals its copies keep, amounts and counts.\n";
  std::string amounts_by_type, counts_by_type;
  for (size_t t = 0; t < catalogue.entries.size(); ++t) {
    const CatalogueEntry& e = catalogue.entries[t];
    std::string amounts, counts;
    for (const std::string& name : e.keeps) {
      std::string& to = main_kinds[name] == 'I' ? counts : amounts;
      to += (to.empty() ? "" : ", ") + std::string("F1040::k") + camel_case(name);
    }
    const std::string n = std::to_string(t);
    if (!amounts.empty())
      h += "inline constexpr AmountField kKeptAmounts" + n + "[] = {" + amounts + "};\n";
    if (!counts.empty())
      h += "inline constexpr CountField kKeptCounts" + n + "[] = {" + counts + "};\n";
    amounts_by_type += (t ? ", " : "") + (amounts.empty() ? "{}" : "kKeptAmounts" + n);
    counts_by_type += (t ? ", " : "") + (counts.empty() ? "{}" : "kKeptCounts" + n);
  }
  h += "inline constexpr std::array<std::span<const AmountField>, " +
       std::to_string(catalogue.entries.size()) + "> kKeptAmounts1040 = {{" + amounts_by_type +
       "}};\n";
  h += "inline constexpr std::array<std::span<const CountField>, " +
       std::to_string(catalogue.entries.size()) + "> kKeptCounts1040 = {{" + counts_by_type +
       "}};\n";
  h += "\n// Form types in the order a return's forms are listed.\n"
       "inline constexpr std::array<uint8_t, " +
       std::to_string(catalogue.list_order.size()) + "> kListOrder = {{";
  for (size_t i = 0; i < catalogue.list_order.size(); ++i)
    h += (i ? ", " : "") + std::to_string(catalogue.list_order[i]);
  return h + "}};\n";
}

// The copy limit every type on the screen shares, or 0 when they differ.
int shared_copies(const Catalogue& catalogue, const ScreenSrc& s) {
  int copies = 0;
  for (int t : s.types()) {
    if (t < 0 || static_cast<size_t>(t) >= catalogue.entries.size()) return 0;
    const int c = catalogue.entries[static_cast<size_t>(t)].copies;
    if (copies != 0 && c != copies) return 0;
    copies = c;
  }
  return copies;
}

}  // namespace

std::vector<std::pair<int, FormLayout>> form_layouts(const std::vector<CompiledScreen>& screens) {
  std::vector<std::pair<int, FormLayout>> out;
  for (const auto& cs : screens) {
    if (!cs.layout.bound) continue;
    FormLayout l;
    l.data_size = static_cast<uint16_t>(cs.source.data_size.value_or(0));
    l.keeps_flags = true;
    const auto fields = cs.source.all_fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldSrc& f = *fields[i];
      const uint8_t kind = kind_of_letter(f.kind);
      l.fields.push_back(FieldLayout{kind, static_cast<uint8_t>(f.width),
                                     f.area == BindArea::kMain ? Area::kMain : Area::kOwn,
                                     cs.layout.table[i].offset,
                                     static_cast<uint8_t>(kind | (f.bright ? kKindBright : 0) |
                                                          (f.protect ? kKindProtected : 0))});
    }
    for (int t : cs.source.types()) out.emplace_back(t, l);
  }
  return out;
}

std::string camel_case(const std::string& snake) {
  std::string out;
  bool up = true;
  for (char c : snake) {
    if (c == '_') {
      up = true;
      continue;
    }
    out.push_back(up ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
    up = false;
  }
  return out;
}

std::string header_file(const Catalogue& catalogue, const std::vector<CompiledScreen>& screens) {
  std::string h =
      "// Generated by formc from the sources in data/. Do not edit.\n"
      "#pragma once\n\n"
      "#include <array>\n"
      "#include <span>\n\n"
      "#include \"forms/schema.h\"\n\n"
      "namespace orvika::fields {\n\n"
      "struct FormTable {\n"
      "  int form_type;\n"
      "  const Binding* table;\n"
      "  int count;\n"
      "};\n";
  std::string index;
  int tables = 0;
  for (const auto& cs : screens) {
    const ScreenSrc& s = cs.source;
    h += "\nnamespace " + s.ns + " {\n";
    h += "inline constexpr int kFormType = " + std::to_string(s.type) + ";\n";
    h += "inline constexpr int kFieldCount = " + std::to_string(s.field_count()) + ";\n";
    h += "inline constexpr int kDataSize = " + std::to_string(s.data_size.value_or(0)) + ";\n";
    // The catalogue's copy limit, for the per-copy arrays sized by it; only
    // where every type on the screen has the same one.
    if (const int copies = shared_copies(catalogue, s); copies > 0)
      h += "inline constexpr int kMaxCopies = " + std::to_string(copies) + ";\n";
    for (const auto& p : s.pages) {
      if (!p.name.empty()) {
        h += "inline constexpr int kPage" + camel_case(p.name) + " = " + std::to_string(p.number) +
             ";\n";
      }
    }
    const auto fields = s.all_fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (!fields[i]->name.empty()) {
        h += std::string("inline constexpr Field<") + kKindNames[kind_of_letter(fields[i]->kind)] +
             "> k" + camel_case(fields[i]->name) + "{" + std::to_string(i) + "};\n";
      }
    }
    if (cs.layout.bound) {
      h += "inline constexpr Binding kBindings[] = {\n";
      for (const Slot& b : cs.layout.table) {
        h += std::string("    {") + (b.main_record ? "true" : "false") + ", " +
             std::to_string(b.offset) + "},\n";
      }
      h += "};\n";
      for (int t : s.types()) {
        index += "    FormTable{" + std::to_string(t) + ", " + s.ns + "::kBindings, " +
                 std::to_string(cs.layout.table.size()) + "},\n";
        ++tables;
      }
    }
    if (!fields.empty()) h += field_specs(cs);
    h += "}  // namespace " + s.ns + "\n";
  }
  h += "\ninline constexpr std::array<FormTable, " + std::to_string(tables) +
       "> kFormTables = {{\n" + index + "}};\n";
  h += schema(catalogue, screens);
  return h + "\n}  // namespace orvika::fields\n";
}

}  // namespace orvika::formc
