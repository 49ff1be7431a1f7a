# Checks the build-time settings and writes the identity header that the
# application context, the rules and the packaging read.

# The service host must be what URL parsing produces for a DNS name:
# lower-case labels of letters, digits and inner hyphens, and not an IPv4
# address (a name whose last label is numeric would parse as one).
set(_label "[a-z0-9]([a-z0-9-]*[a-z0-9])?")
if(NOT TALVO_SERVICE_HOST MATCHES "^${_label}(\\.${_label})*$")
  message(FATAL_ERROR "TALVO_SERVICE_HOST '${TALVO_SERVICE_HOST}' is not a lower-case DNS name")
endif()
string(LENGTH "${TALVO_SERVICE_HOST}" _len)
if(_len GREATER 253)
  message(FATAL_ERROR "TALVO_SERVICE_HOST is longer than 253 characters")
endif()
string(REGEX MATCH "[^.]+$" _last "${TALVO_SERVICE_HOST}")
if(_last MATCHES "^([0-9]+|0[xX][0-9a-fA-F]*)$")
  message(FATAL_ERROR "TALVO_SERVICE_HOST '${TALVO_SERVICE_HOST}' is an IP address, not a domain name")
endif()

if(NOT TALVO_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
  message(FATAL_ERROR "TALVO_VERSION '${TALVO_VERSION}' is not MAJOR.MINOR.PATCH")
endif()
set(TALVO_VERSION_MAJOR ${CMAKE_MATCH_1})
set(TALVO_VERSION_MINOR ${CMAKE_MATCH_2})
set(TALVO_VERSION_PATCH ${CMAKE_MATCH_3})

set(TALVO_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/identity.hpp.in
               ${TALVO_GENERATED_DIR}/talvo/identity.hpp @ONLY)
