# Read by cpack for each package it makes (CPACK_PROJECT_CONFIG_FILE). The
# install rules run inside cpack's process, so the environment tells them
# which package they fill.
set(ENV{KRDBM_PACKAGE_GENERATOR} "${CPACK_GENERATOR}")
