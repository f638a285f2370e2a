// The generated schema (fields::kSchema) against what the program reads and
// keeps today: the built FORMS.S90 and ZEPTA.S90 through the real loader, the
// data sizes and default parents of the runtime tables, and the copy
// descriptions the form editor takes. Until the program reads these facts from
// the schema, this is what keeps the two from drifting apart.
#include "forms/schema.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/test_rig.h"
#include "editor/form_editor.h"
#include "editor/support.h"
#include "form_fields.h"
#include "forms/forms.h"
#include "forms/instance_store.h"
#include "platform/host_dos.h"

namespace orvika {
namespace {

using fields::kSchema;

// The built data files in a temporary directory, read as the program starts:
// the catalogue, the binding tables installed, the far areas reserved.
struct BuiltForms {
  BuiltForms() : host(dir.path().string(), {}), forms(host, [](int) {}) {
    for (const char* name : {"FORMS.S90", "SCREENS.S90", "ZEPTA.S90"})
      std::filesystem::copy_file(std::filesystem::path(ORVIKA_BUILD_DIR) / name, dir.path() / name);
    EXPECT_EQ(forms.load_catalogue(), CatalogueStatus::kOk);
    EXPECT_TRUE(forms.reserve_far_memory());
  }

  TempDir dir;
  HostDos host;
  Forms forms;
};

TEST(SchemaTest, CatalogueFactsAndDataSizesAreThoseOfTheProgram) {
  BuiltForms b;
  for (int t = 0; t < kFormTypes; ++t) {
    SCOPED_TRACE(t);
    const FormSpec& s = kSchema[static_cast<size_t>(t)];
    const FormType& ft = b.forms.type(t);
    EXPECT_EQ(int{s.form_type}, t);
    EXPECT_EQ(s.name, ft.name);
    EXPECT_EQ(s.list_name, ft.list_name);
    EXPECT_EQ(s.cls, ft.cls);
    EXPECT_EQ(int{s.copies}, int{ft.max_copies});
    EXPECT_EQ(s.data_size, ft.data_size);
  }
}

TEST(SchemaTest, DefaultParentsAreThoseOfTheAttachmentTable) {
  for (int t = 0; t < kFormTypes; ++t) {
    SCOPED_TRACE(t);
    const FormSpec& s = kSchema[static_cast<size_t>(t)];
    const Attachment a = default_attachment(t);
    EXPECT_EQ(int{s.parent_type}, int{a.parent});
    EXPECT_EQ(int{s.parent_line}, int{a.line});
    EXPECT_EQ(int{s.paired_line}, int{a.paired});
  }
}

// Every field as the loader reads it from the built screens, and its value
// where the installed binding table puts it.
TEST(SchemaTest, FieldsAreThoseOfTheLoadedScreens) {
  BuiltForms b;
  Forms& forms = b.forms;
  int screens_with_fields = 0;
  for (int t = 0; t < kFormTypes; ++t) {
    SCOPED_TRACE(t);
    const FormSpec& s = kSchema[static_cast<size_t>(t)];
    const int loaded = forms.load_screen(t) == 1 ? forms.type(t).last_field + 1 : 0;
    ASSERT_EQ(s.field_count, loaded);
    ASSERT_EQ(s.fields == nullptr, loaded == 0);
    if (loaded > 0) ++screens_with_fields;
    uint8_t* own = forms.values().own(t).data();
    const int own_size = t == 1 ? kMainRecordSize : s.data_size;
    for (int f = 0; f < s.field_count; ++f) {
      SCOPED_TRACE(f);
      const FieldSpec& form_spec = s.fields[f];
      const FieldRec& rec = forms.field(f);
      EXPECT_EQ(int{form_spec.kind}, kind_of(rec.kind));
      EXPECT_EQ(form_spec.kind_byte, rec.kind);
      EXPECT_EQ(int{form_spec.width}, int{rec.width});
      EXPECT_STREQ(form_spec.label, forms.field_label(f));
      const int bytes = value_size(form_spec.kind, form_spec.width);
      switch (form_spec.area) {
        case Area::kUnbound:
          EXPECT_EQ(s.data_size, 0);
          EXPECT_EQ(form_spec.offset, 0);
          EXPECT_EQ(rec.value, nullptr);
          break;
        case Area::kOwn:
          EXPECT_LE(form_spec.offset + bytes, own_size);
          EXPECT_EQ(rec.value, own + form_spec.offset);
          break;
        case Area::kMain:
          EXPECT_LE(form_spec.offset + bytes, kMainRecordSize);
          EXPECT_EQ(rec.value, forms.values().main_record().data() + form_spec.offset);
          break;
      }
    }
  }
  // The system screen and the form screens with fields; a walk that loads
  // nothing proves nothing.
  EXPECT_GE(screens_with_fields, 20);
}

// Leaving a copy in the editor takes its description from its values: the
// schema's bytes, then blanks; a form without one keeps a blank description.
TEST(SchemaTest, CopyDescriptionsAreThoseTheEditorTakes) {
  int described = 0;
  for (const FormSpec& s : kSchema) {
    // The editor names copies of forms with more than one; Schedule SE's
    // computation names its copies after their owner.
    if (s.copies <= 1 || s.field_count == 0 || s.form_type == 14) continue;
    const int t = s.form_type;
    SCOPED_TRACE(t);
    TestRig rig;
    ASSERT_TRUE(rig.program->start_up());
    rig.program->hooks().show_tax_summary = [] {};
    rig.program->prepare_new_return(1);
    const int n = add_supporting_instance(rig.program->session(), t, 0, 0);
    ASSERT_GT(n, 0);
    ASSERT_EQ(rig.program->store().make_instance_current(t, n), 1);
    // Text fields whose every character tells its offset; the rest blank.
    rig.program->store().clear_form_values(t);
    uint8_t* values = rig.program->forms().values().own(t).data();
    for (int f = 0; f < s.field_count; ++f) {
      const FieldSpec& form_spec = s.fields[f];
      if (form_spec.kind != kKindA || form_spec.area != Area::kOwn) continue;
      for (int i = form_spec.offset; i < form_spec.offset + form_spec.width; ++i)
        values[i] = static_cast<uint8_t>('!' + i % 94);
    }
    const std::string before(reinterpret_cast<const char*>(values), s.data_size);

    rig.terminal.keys({key::kEsc});
    try {
      FormEditor(rig.program->session()).edit(n);
    } catch (const KeysExhausted&) {
      std::string screen;
      for (int row = 1; row <= 25; ++row) screen += rig.row(row) + "\n";
      FAIL() << "the editor did not leave on Esc\n" << screen;
    }
    std::string want(20, ' ');
    if (s.description_offset >= 0) {
      ++described;
      want = before.substr(static_cast<size_t>(s.description_offset), s.description_length);
      want.resize(20, ' ');
    }
    EXPECT_EQ(std::string(rig.program->instances().table[n].description, 20), want);
  }
  EXPECT_GT(described, 0);
}

}  // namespace
}  // namespace orvika
