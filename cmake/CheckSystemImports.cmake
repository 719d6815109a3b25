# cmake -DOBJDUMP=... -DPROGRAM=... -P CheckSystemImports.cmake
# Fails when PROGRAM imports, statically, a DLL that Windows would look for
# beside it: anything but the KnownDLLs, which the loader always maps from
# the system folder, and ntdll, which every process has before its first
# import is resolved. Delay-loaded DLLs are not in the import table.
cmake_minimum_required(VERSION 3.25)

set(known_dlls
    advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32
    msctf msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore
    shell32 shlwapi user32 wldap32 ws2_32)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
    OUTPUT_VARIABLE headers RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}: ${error}")
endif()
# Only the import tables: what follows them (a delay-import table, should
# objdump ever show one) is loaded after start-up.
string(FIND "${headers}" "The Import Tables" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} shows no import table")
endif()
string(SUBSTRING "${headers}" ${start} -1 headers)
string(REGEX REPLACE "\n(The |There |PE File ).*" "" headers "${headers}")
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${headers}")
if(NOT lines)
    message(FATAL_ERROR "${PROGRAM} shows no import table")
endif()
set(searched)
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" name)
    string(REGEX REPLACE "\\.dll$" "" name "${name}")
    if(NOT name IN_LIST known_dlls)
        list(APPEND searched ${dll})
    endif()
endforeach()
if(searched)
    list(JOIN searched ", " searched)
    message(FATAL_ERROR "${PROGRAM} imports ${searched} statically, which Windows looks for "
        "beside the program first: add its functions to src/platform/win32/delay-loaded and link "
        "it with vtl_link_delay_loaded")
endif()
