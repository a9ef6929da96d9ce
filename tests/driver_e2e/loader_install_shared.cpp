// The file helpers of the loader's test installation (Write_Text, Read_Text,
// Read_Lines, Write_Script), shared with these tests.
#include "tests/loader/loader_install.cpp"
