#pragma once

// Makes the day's component types known to the registry (layouts, dumps, delayed calls, clip events):
// the roster, the visitor and the door, the day manager, the guide, the dialog box and the desk.
void RegisterDayTypes();
