# The storage sources that need no widgets: the list file, its INI layer and
# the file access. The program's library and the fuzz target (a project of
# its own, built with clang) both build from this one list, so a new file
# here reaches both.
set(QUILLNEST_STORAGE_SOURCES)
foreach(file
        filebytes.cpp filebytes.h
        filestamp.cpp filestamp.h
        inifile.cpp inifile.h
        leftovers.cpp leftovers.h
        listfile.cpp listfile.h
        listfilenames.h
        listmerge.cpp listmerge.h
        listrecord.cpp listrecord.h
        listreader.cpp listreader.h
        listwriter.cpp listwriter.h
        profilelines.cpp profilelines.h
        profiletext.cpp profiletext.h
        textcounts.cpp textcounts.h
        textdigest.cpp textdigest.h
        textnumbers.h)
    list(APPEND QUILLNEST_STORAGE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
# The parts of src/common they use, for the fuzz target (the library has
# them from src/common itself).
set(QUILLNEST_STORAGE_COMMON_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/../common/firstcharacters.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/firstcharacters.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/hugepages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/hugepages.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/logging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/logging.h
    ${CMAKE_CURRENT_LIST_DIR}/../common/snippetlist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../common/snippetlist.h)
