// The thirteen control tables, allocated once for the whole run; their
// types are those records.h declares.
#include "records.h"

decltype(WindowTable) WindowTable;
decltype(MenuBarTable) MenuBarTable;
decltype(MenuHeaderTable) MenuHeaderTable;
decltype(MenuItemTable) MenuItemTable;
decltype(PushButtonTable) PushButtonTable;
decltype(CheckGroupTable) CheckGroupTable;
decltype(CheckBoxTable) CheckBoxTable;
decltype(RadioGroupTable) RadioGroupTable;
decltype(RadioButtonTable) RadioButtonTable;
decltype(InputBoxTable) InputBoxTable;
decltype(ListBoxTable) ListBoxTable;
decltype(ScrollBarTable) ScrollBarTable;
decltype(ClickBoxTable) ClickBoxTable;
