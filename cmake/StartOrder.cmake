# The code a start runs, laid out together in our libraries.
#
# A start runs a small part of each library, scattered over all of it, and
# the kernel maps every 64 KB stretch of a library that a start touches, so
# the whole code ends up resident. A library built with
# korva_order_start_code() puts each function in a section of its own and
# lets the gold linker place together what its order file names, the functions
# a start was seen to run (scripts/record-start-order.sh writes the file),
# with every static initializer. A function the file does not name (new
# since the file was written) only costs memory; where gold is missing the
# libraries link as usual.
#
# KORVA_RECORD_START_ORDER builds the libraries instrumented instead, for the
# recording run of scripts/record-start-order.sh.
option(KORVA_RECORD_START_ORDER "Instrument our libraries to record the functions a start runs" OFF)

include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=gold" KORVA_HAVE_GOLD_LINKER)

function(korva_order_start_code target order_file)
  if(KORVA_RECORD_START_ORDER)
    target_compile_options(${target} PRIVATE -finstrument-functions)
    return()
  endif()
  if(NOT KORVA_HAVE_GOLD_LINKER OR NOT EXISTS ${order_file})
    return()
  endif()
  target_compile_options(${target} PRIVATE -ffunction-sections)
  target_link_options(${target} PRIVATE -fuse-ld=gold "LINKER:--section-ordering-file=${order_file}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${order_file})
endfunction()
