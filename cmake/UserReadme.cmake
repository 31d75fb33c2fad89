# cmake -DIN=README.md -DOUT=FILE -P UserReadme.cmake
# Writes the user's part of the README: everything before its heading "# Building and
# developing", which opens the part about building, testing and packaging.
file(READ "${IN}" text)
string(FIND "${text}" "\n# Building and developing\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${IN}: no heading '# Building and developing'")
endif()
string(SUBSTRING "${text}" 0 ${at} user)
file(WRITE "${OUT}" "${user}\n")
