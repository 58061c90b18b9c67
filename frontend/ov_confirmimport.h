#pragma once
// ov_confirmimport: "Replace this studio with <name>?" before a checked studio file is put in
// place of this studio. Param: "name". OK goes on with the import, Cancel and the back key drop it.
void registerConfirmImport();
