/*
 * Answers pointer-position queries by forwarding them to the global Application object.
 */
#include "forms/mouse.h"

#include "forms/application.h"

namespace forms {

bool GetCursorPos(TPoint& pos) { return Application->ReadPointer(pos); }

}  // namespace forms
