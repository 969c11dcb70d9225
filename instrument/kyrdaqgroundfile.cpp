// The case ground file (".001"): the ground model of the measurement site, read and written by the
// ground model with the case's date.

#include "common/messagebox.h"
#include "ground/casegroundfile.h"
#include "ground/m139data.h"
#include "instrument/caseelectrodes.h"
#include "instrument/kyrdaq.h"

int KyrDaq::WriteGroundModelFile(const std::string& path) {
    if (pM139Data == nullptr) {
        KyrMessageBox("NULL pM139Data in KyrDaq::WriteGroundModelFile()");
        return 0;
    }
    return WriteCaseGroundFile(*pM139Data, path, DATE);
}

int KyrDaq::ReadGroundModelFile(const std::string& path, int showMessages) {
    if (pM139Data == nullptr) {
        KyrMessageBox("NULL pM139Data in KyrDaq::ReadGroundModelFile()");
        return 0;
    }
    if (!ReadCaseGroundFile(*pM139Data, path, showMessages, DATE))
        return 0;
    EnsureCaseMeterPosition(*pM139Data);
    return 1;
}
