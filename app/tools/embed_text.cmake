# Build step: writes a C++ source defining `const std::string_view NAME` in NAMESPACE with the
# bytes of the text file INPUT, so a script kept as a real file is compiled into the program.
# Usage: cmake -DINPUT=... -DOUTPUT=... -DNAMESPACE=... -DNAME=... -P embed_text.cmake
file(READ "${INPUT}" content HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "#include <string_view>\n\n"
  "namespace ${NAMESPACE} {\n\n"
  "extern const std::string_view ${NAME};\n"
  "static constexpr char ${NAME}_bytes[] = {${bytes}'\\0'};\n"
  "const std::string_view ${NAME}(${NAME}_bytes, sizeof ${NAME}_bytes - 1);\n\n"
  "}  // namespace ${NAMESPACE}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
