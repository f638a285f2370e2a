// Binds fields of the system screen to the variables of the dialog that
// shows them. A variable must hold its field's whole value (a text its width
// and the end, a one-character field one byte, a number its four bytes); a
// field whose variable is too small stays unbound, so no dialog can write
// past a variable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "forms/form_type.h"

namespace orvika {

class FieldBinder {
 public:
  explicit FieldBinder(ScreenTables& tables) : tables_(tables) {}

  // True when field f is bound to the variable.
  template <size_t N>
  bool bind(int f, std::array<char, N>& v) {
    return bind_bytes(f, {reinterpret_cast<uint8_t*>(v.data()), N});
  }
  template <size_t N>
  bool bind(int f, char (&v)[N]) {
    return bind_bytes(f, {reinterpret_cast<uint8_t*>(v), N});
  }
  template <size_t N>
  bool bind(int f, uint8_t (&v)[N]) {
    return bind_bytes(f, {v, N});
  }
  bool bind(int f, char& c) { return bind_bytes(f, {reinterpret_cast<uint8_t*>(&c), 1}); }
  // Bytes that hold the field's value as its kind lays it out.
  bool bind_bytes(int f, std::span<uint8_t> bytes);

  void unbind(int f);
  // Fields first to end - 1.
  void unbind(int first, int end);

 private:
  ScreenTables& tables_;
};

}  // namespace orvika
