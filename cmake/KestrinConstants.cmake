# Build constants shared by the wrappers and the kit. They are set once here and reach
# the code as JucePlugin_* macros, KESTRIN_NAME and the two KT_* macros below.
set(KESTRIN_NAME        "Kestrin")
set(KESTRIN_VERSION     "0.1.0")
set(KESTRIN_DESCRIPTION "A dying battery on one knob: the gain sags, the pitch droops, the breakup goes furry.")
set(KESTRIN_MAKER       "Corvane Audio")

set(KESTRIN_HOME_PAGE "https://corvane.example" CACHE STRING "The maker's home page (https only)")

# JUCE hands this address to a shell when it opens a browser, so only a conservative
# character set is allowed: scheme, host name, and a plain path.
if(NOT KESTRIN_HOME_PAGE MATCHES "^https://([A-Za-z0-9-]+\\.)+[A-Za-z0-9-]+(/[A-Za-z0-9._~/-]*)?$")
    message(FATAL_ERROR "KESTRIN_HOME_PAGE '${KESTRIN_HOME_PAGE}' must be https://HOST[/PATH]: a host name with at least one dot, "
                        "its labels of letters, digits and -, no port or user; a path of letters, digits and . _ ~ / -")
endif()
string(REGEX REPLACE "/+$" "" KESTRIN_HOME_PAGE_TRIMMED "${KESTRIN_HOME_PAGE}")
string(REGEX REPLACE "^https://([^/]+).*$" "\\1" KESTRIN_WEB_DOMAIN "${KESTRIN_HOME_PAGE_TRIMMED}")
set(KESTRIN_LV2_URI "${KESTRIN_HOME_PAGE_TRIMMED}/lv2/kestrin")
