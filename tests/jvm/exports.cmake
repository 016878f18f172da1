# Fails unless the library at LIBRARY exports, of its own symbols, exactly the load hook and the
# natives that JAVA (the Java declaration of the native contract) declares.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
    string(REGEX MATCH "[^ ]+$" name "${line}")
    # The linker's own marks and the sanitizer's instrumentation are not the library's.
    if(name STREQUAL "" OR name MATCHES "^(_init|_fini|_edata|_end|__bss_start)$"
       OR name MATCHES "^__[^Z]")
        continue()
    endif()
    list(APPEND exported ${name})
endforeach()

file(READ ${JAVA} java)
string(REGEX MATCHALL "native [^ (]+ +[a-zA-Z]+\\(" declarations "${java}")
set(expected JNI_OnLoad)
foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE ".* ([a-zA-Z]+)\\($" "\\1" method "${declaration}")
    list(APPEND expected Java_org_casebook_app_CasebookNative_${method})
endforeach()

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "exported: ${exported}\nexpected: ${expected}")
endif()
list(LENGTH exported count)
message(STATUS "${count} symbols exported, as declared")
