// The fixed facts a screen definition must keep: table and pool limits of the
// loader, the field counts, data sizes and telling offsets of the bound forms,
// and the pages and fields of the system screen that the program's dialogs
// bind (listed in data/README.md under "System screen pages").
#pragma once

#include "base/data_limits.h"
#include "tools/formc/layout.h"
#include "tools/formc/source.h"

namespace orvika::formc {

inline constexpr int kMaxItems = limits::kMaxItems;
inline constexpr int kSystemTextPool = limits::kSystemTextPool;
inline constexpr int kFormTextPool = limits::kFormTextPool;
inline constexpr int kLabelPool = limits::kLabelPool;

// Bytes of the screen's texts in its text pool, zeros included.
int text_pool_bytes(const ScreenSrc& s);
// Bytes of the screen's line labels in the label pool, zeros included.
int label_pool_bytes(const ScreenSrc& s);

void check_limits(const ScreenSrc& s, Diagnostics* errors);
void check_form_facts(const ScreenSrc& s, const Layout& layout, Diagnostics* errors);
void check_system_contract(const ScreenSrc& s, Diagnostics* errors);

}  // namespace orvika::formc
