#pragma once
// Placing the procedures a program reaches: before pass 1 every call is marked, every
// definition is read into the procedure table and taken out of the main program, a Stop line
// ends the main program, and the bodies of the procedures that are called follow it.

// The whole placement; false when a definition could not be read or the marker pass failed.
bool place_procedures();
