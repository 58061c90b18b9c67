#pragma once
// ov_studionotice: what became of an export or an import (where the file went, why a file was
// refused), with one OK bar. Params: "heading", "message".
void registerStudioNotice();
