// save_class_stub.h — stand-in for the saved data objects' base until save_data.h lands (delete at merge).
#pragma once

namespace Scripts::Scriptables::Data {

class SaveClass {
 public:
  virtual ~SaveClass() = default;
  // Back to the state of a new game.
  virtual void ClearData() {}
};

}  // namespace Scripts::Scriptables::Data
