#pragma once

// Makes the desk's own views and the walkthrough's overlay known to the registry (layouts, dumps).
void RegisterDeskTypes();
