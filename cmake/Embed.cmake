# easier_embed_text(TARGET SYMBOL FILE): compiles FILE into TARGET as
#   extern const std::string_view SYMBOL;  (namespace vcl::resources)
# so that a form description ships inside the program instead of beside it.
# Installed with the CMake package: programs that find_package(Easier) use
# it for their own forms.
set_property(GLOBAL PROPERTY EASIER_EMBED_RUN "${CMAKE_CURRENT_LIST_DIR}/EmbedRun.cmake")

function(easier_embed_text target symbol file)
  get_property(run GLOBAL PROPERTY EASIER_EMBED_RUN)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DIN=${abs} -DOUT=${out} -DSYMBOL=${symbol} -P "${run}"
    DEPENDS "${abs}" "${run}"
    COMMENT "Embedding ${file}")
  target_sources(${target} PRIVATE "${out}")
endfunction()
