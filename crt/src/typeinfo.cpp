// The virtual table of type_info, which every RTTI type descriptor of the
// image names (dynamic_cast itself is ucrtbase.dll's __RTDynamicCast, which
// compares descriptors by their decorated names and never calls through
// this table). The C++ runtime's own copy lives in a static library that
// this target does not have; nothing here destroys a type_info object, so
// the table's one slot, the deleting destructor, stays empty.
extern "C" const void* const krdbmCrtTypeInfoTable[2] __asm__("??_7type_info@@6B@") = {nullptr, nullptr};
