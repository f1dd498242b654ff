#pragma once

#include "platform/DocumentTypes.h"

// The program's one document type, the saved record.
namespace FileTypes {

// Declares the type and registers it for the dialogs; runs once at start-up.
void Initialize();
// None before Initialize() and after release().
const DocumentType* MimorixDocument();
void release();

} // namespace FileTypes
