#pragma once

/// The Library menu of the main frame: the data library's conductor, cable and tower forms, the
/// conductor mechanical parameter estimation and the transfer functions of the data acquisition
/// units. User-interface thread.

/// True for the commands of the Library menu.
bool IsLibraryCommand(int id);
/// True when what the command's form works on is installed: the library folder for the conductor
/// library, the cable configuration file, cable data files, the tower library file, the
/// estimation's form, the transfer functions' form.
bool LibraryCommandAvailable(int id);
/// Opens the form of a Library command; the forms keep their own state in the data library.
void RunLibraryCommand(int id);
