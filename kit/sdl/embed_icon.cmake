# Turns the icon bitmap into a C++ array the program carries.
file(READ ${IN} HEX HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," BYTES "${HEX}")
file(WRITE ${OUT} "#include <cstddef>\nextern const unsigned char kProgramIcon[];\nextern const std::size_t kProgramIconSize;\nconst unsigned char kProgramIcon[] = {${BYTES}};\nconst std::size_t kProgramIconSize = sizeof(kProgramIcon);\n")
