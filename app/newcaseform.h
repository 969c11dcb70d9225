#pragma once

#include <array>
#include <string>

class CxDialog;
class KyrDaq;

/// Remembered until the program ends: 0 ordinary case, 1 testing and calibration kit set-up.
extern int g_NewCaseTestKitChoice;
/// Remembered until the program ends: the probe spacing choice 0..5 (5 the test kit).
extern int g_NewCaseSpacingChoice;

/// The owner of the new-case form: the user names the case, picks its folder and function and, by
/// function, a test-kit set-up or a probe spacing; OK stores the choices and gives the case its
/// first probe electrodes, or refuses a name the case's files cannot carry and keeps the form open.
/// Cancel changes nothing.
class NewCaseForm {
public:
    explicit NewCaseForm(KyrDaq& daq);

    /// 1 after OK, 0 after Cancel or when the form file cannot be loaded.
    int Run();
    /// Follows the function and the two radio groups: visible groups, spacing text, picture.
    void Update(CxDialog& form);
    /// Folder and name through a file dialog.
    void Browse(CxDialog& form);

    std::string picturePath;
    std::string caseName;
    std::string caseFolder;
    KyrDaq* daq = nullptr;
    int function = 0;
    /// Probe spacings of the soil function, feet; 0 the test kit.
    std::array<double, 6> spacings{5, 10, 20, 40, 80, 0};
    /// The form's choices; they become the remembered ones on OK.
    int testKitChoice = 0;
    int spacingChoice = 0;

private:
    /// The case name in the form's edit box, as the file system spells it.
    std::string TypedName(CxDialog& form) const;
    /// Loads the function's test-kit ground file into the case, or default electrodes and a message.
    void LoadTestKit(int kitFunction);
};
