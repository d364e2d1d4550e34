// SPDX-License-Identifier: MIT
// What the manual reads from the live class records: for every class of the
// registry (and every exported class the registry leaves out), its names,
// its superclass chain, its resources and constraint resources with their
// defaults as the resource tables have them, its actions and its default
// translations.
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

namespace manual {

struct Resource {
  std::string name, klass, type;
  std::string default_value;  // as the table has it, shown as text
};

struct ClassRecord {
  WidgetClass widget_class = nullptr;
  std::string label;                  // "simpleMenu": the registry label or the pointer's stem
  std::vector<std::string> pointers;  // "simpleMenuWidgetClass", and any other pointer to it
  std::string record;                 // "simpleMenuClassRec", the exported record, or ""
  std::string class_name;             // the class_name slot
  bool in_registry = false;
  bool kiv = false;                       // the record lies in libkiv (not in the Intrinsics)
  std::vector<WidgetClass> superclasses;  // nearest first
  std::vector<Resource> resources;        // the merged list, superclasses' first
  std::vector<Resource> constraints;      // likewise, for a constraint class
  std::vector<std::string> actions;       // this class's own action table
  enum class Translations { Absent, Inherited, Own } translations = Translations::Absent;
  std::string translation_table;  // the class's own, as its record gives it
};

// Reads every class; `extra_pointers` names exported class pointers found in
// the headers, looked up among the program's symbols.  Classes are sorted by
// label.  False with a reason in *error when the records cannot be read
// (the tool linked in the wrong order, too many classes).
bool ReadClassRecords(const std::vector<std::string>& extra_pointers,
                      std::vector<ClassRecord>* classes, std::string* error);

}  // namespace manual
