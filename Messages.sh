#! /usr/bin/env bash
# Extracts the texts of both deliverables into the catalogue template.
$EXTRACTRC $(find kcm -name '*.ui') >> rc.cpp
$XGETTEXT $(find helper kcm -name '*.cpp' -o -name '*.h') rc.cpp -o $podir/morvel_kcm_users.pot
rm -f rc.cpp
