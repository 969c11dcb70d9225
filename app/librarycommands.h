#pragma once

/// The Library menu of the main frame: the data library's conductor, cable and tower forms and the
/// conductor mechanical parameter estimation. User-interface thread.

/// True for the commands of the Library menu.
bool IsLibraryCommand(int id);
/// True when what the command's form works on is installed: the library folder for the conductor
/// library, the cable configuration file, cable data files, the tower library file, the
/// estimation's form.
bool LibraryCommandAvailable(int id);
/// Opens the form of a Library command; the forms keep their own state in the data library.
void RunLibraryCommand(int id);
