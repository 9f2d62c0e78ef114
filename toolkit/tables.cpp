// The thirteen control tables, allocated once for the whole run.
#include "records.h"

ControlTable<WindowRec, 4, 2> WindowTable;
ControlTable<MenuBarRec, 3, 12> MenuBarTable;
ControlTable<MenuHeaderRec, 11, 14> MenuHeaderTable;
ControlTable<MenuItemRec, 51, 15> MenuItemTable;
ControlTable<PushButtonRec, 31, 3> PushButtonTable;
ControlTable<CheckGroupRec, 6, 7> CheckGroupTable;
ControlTable<CheckBoxRec, 16, 6> CheckBoxTable;
ControlTable<UnusedRec, 6, 5> RadioGroupTable;
ControlTable<UnusedRec, 16, 4> RadioButtonTable;
ControlTable<InputBoxRec, 16, 8> InputBoxTable;
ControlTable<UnusedRec, 6, 9> ListBoxTable;
ControlTable<UnusedRec, 7, 10> ScrollBarTable;
ControlTable<ClickBoxRec, 6, 13> ClickBoxTable;
