#!/usr/bin/env bash
# Signing of the release package (cmake/PackagingSign.cmake) with a
# throwaway self-signed code-signing certificate made here with openssl, its
# key and password in a folder outside the build tree that is deleted at the
# end. Makes the packages with cpack (as the package target does) and checks:
#   - without a certificate: one line says nothing is signed, and nothing is;
#   - with it: osslsigncode verify, against the throwaway certificate as the
#     only CA, accepts both binaries; SHA256SUMS verifies, so its sums are of
#     the archives with the signed files; the signed launchsvc.exe runs
#     under Wine (-h, and a console run with the JVM double); the debug
#     links and the debug archive are those of the unsigned package;
#   - a time-stamp server that cannot be reached, or a wrong password,
#     fails the package;
#   - the password is in no output and in no file of the build tree.
#
#   check_signing.sh --wine-run SCRIPT --prefix DIR --cmake CMAKE --cpack CPACK
#       --config CPackConfig.cmake --version X.Y.Z --double JVM_DLL
#       --osslsigncode EXE --openssl EXE --objcopy EXE --build-tree DIR --work DIR
set -uo pipefail

. "$(dirname "$0")/test_common.sh"
read_options check_signing "wine-run prefix cmake cpack config version double osslsigncode openssl objcopy build-tree work" "$@"

mkdir -p "$work"
root=$(mktemp -d "$work/signing.XXXXXX")
secrets=$(mktemp -d)
finish() {
  rm -rf "$root" "$secrets"
}
trap finish EXIT

# Each package gets its settings from this environment alone: an empty
# variable takes precedence over the build tree's cache variable.
export LAUNCHSVC_SIGN_PKCS12= LAUNCHSVC_SIGN_PASSWORD_FILE= LAUNCHSVC_SIGN_TIMESTAMP_URL=
release_archive=launchsvc-$version-win64.zip

# make_package <name> [VAR=value...]: cpack into $root/<name>, its output in
# $root/<name>.log; the exit code is cpack's.
make_package() {
  local name=$1
  shift
  env "$@" "$cpack" --config "$config" -B "$root/$name" >"$root/$name.log" 2>&1
}

# unpack <name>: the release archive of package <name> into $root/<name>/unpacked.
unpack() {
  mkdir -p "$root/$1/unpacked"
  (cd "$root/$1/unpacked" && "$cmake" -E tar xf "../$release_archive")
}

# --- Without a certificate: said once, nothing signed.
make_package unsigned || fail "cpack without a certificate failed"
not_signed="-- launchsvc: no signing certificate configured (LAUNCHSVC_SIGN_PKCS12): the binaries are not signed"
[ "$(grep -cxF -- "$not_signed" "$root/unsigned.log")" -eq 1 ] ||
  fail "the unsigned package does not say once that nothing is signed"
unpack unsigned || fail "the unsigned release archive does not unpack"
for binary in launchsvc.exe Lumbrix.dll; do
  "$osslsigncode" verify -in "$root/unsigned/unpacked/bin/$binary" >/dev/null 2>&1 &&
    fail "$binary is signed although no certificate is configured"
done

# --- The throwaway certificate: a code-signing certificate signed by its
# own key, in a PKCS#12 file protected by a random password.
password=$("$openssl" rand -hex 24)
printf '%s\n' "$password" >"$secrets/password"
# openssl reads -passin and -passout from one file as two lines: two files.
cp "$secrets/password" "$secrets/password-out"
"$openssl" req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=launchsvc throwaway test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$secrets/key.pem" -out "$secrets/certificate.pem" \
  -passout "file:$secrets/password" >"$secrets/openssl.log" 2>&1 &&
  "$openssl" pkcs12 -export -inkey "$secrets/key.pem" -in "$secrets/certificate.pem" \
    -out "$secrets/signer.p12" -passin "file:$secrets/password" \
    -passout "file:$secrets/password-out" >>"$secrets/openssl.log" 2>&1 ||
  { cat "$secrets/openssl.log"; fail "openssl could not make the throwaway certificate"; exit 1; }
signing=(LAUNCHSVC_SIGN_PKCS12="$secrets/signer.p12" LAUNCHSVC_SIGN_PASSWORD_FILE="$secrets/password")

# --- Signed.
make_package signed "${signing[@]}" ||
  { cat "$root/signed.log"; fail "cpack with the throwaway certificate failed"; exit 1; }
grep -qF -- "$not_signed" "$root/signed.log" && fail "the signed package says nothing is signed"
unpack signed || fail "the signed release archive does not unpack"
for binary in launchsvc.exe Lumbrix.dll; do
  grep -qxF -- "-- launchsvc: signed $binary with $secrets/signer.p12, without a time stamp" \
    "$root/signed.log" || fail "the package does not say that it signed $binary"
  "$osslsigncode" verify -CAfile "$secrets/certificate.pem" \
    -in "$root/signed/unpacked/bin/$binary" >"$root/verify-$binary.log" 2>&1 ||
    { cat "$root/verify-$binary.log"; fail "osslsigncode verify does not accept $binary"; }
done
# Signing leaves the debug links alone: the same link (name and CRC-32 of
# the .debug file) and the same debug archive as unsigned.
for binary in launchsvc.exe Lumbrix.dll; do
  for package in unsigned signed; do
    "$objcopy" --dump-section ".gnu_debuglink=$root/$package-$binary.link" \
      "$root/$package/unpacked/bin/$binary" "$root/$package-$binary.scratch" ||
      fail "no .gnu_debuglink in the $package $binary"
  done
  cmp -s "$root/unsigned-$binary.link" "$root/signed-$binary.link" ||
    fail "signing changed the debug link of $binary"
done
for package in unsigned signed; do
  mkdir -p "$root/$package/debug"
  (cd "$root/$package/debug" && "$cmake" -E tar xf "../launchsvc-$version-win64-debug.zip") ||
    fail "the $package debug archive does not unpack"
done
for binary in launchsvc.exe Lumbrix.dll; do
  cmp -s "$root/unsigned/debug/bin/$binary.debug" "$root/signed/debug/bin/$binary.debug" ||
    fail "$binary.debug of the signed package is not that of the unsigned one"
done
(cd "$root/signed" && sha256sum --check --strict SHA256SUMS >/dev/null) ||
  fail "SHA256SUMS of the signed package does not verify"
grep -qF "  $release_archive" "$root/signed/SHA256SUMS" || fail "SHA256SUMS does not list $release_archive"

# The signed program runs under Wine: -h, and -d with the double as the
# installation's JVM.
installation="$root/signed/installation"
mkdir -p "$installation/bin" "$installation/config" "$installation/jars" \
  "$installation/privatejre/bin/server"
cp "$root/signed/unpacked/bin/launchsvc.exe" "$installation/bin/"
cp "$double" "$installation/privatejre/bin/server/jvm.dll"
echo "# written by the signing test" >"$installation/config/TalvikViewerLaunchService.properties"
"$wine_run" --prefix "$prefix" "$installation/bin/launchsvc.exe" -h </dev/null >"$root/help" 2>&1
code=$?
[ "$code" -eq 1 ] || fail "the signed launchsvc.exe -h exits with $code, expected 1"
grep -q '^Usage:' "$root/help" || fail "the signed launchsvc.exe -h prints no usage text"
record="$root/signed/record.txt"
windows_record=$("$wine_run" --prefix "$prefix" winepath -w "$record" 2>/dev/null | tr -d '\r')
JVM_DOUBLE_SCENARIO=returns-at-once JVM_DOUBLE_RECORD=$windows_record \
  "$wine_run" --prefix "$prefix" "$installation/bin/launchsvc.exe" -d </dev/null >"$root/console" 2>&1
code=$?
[ "$code" -eq 0 ] || { cat "$root/console"; fail "the signed launchsvc.exe -d exits with $code, expected 0"; }
grep -q '^ORBENT started\. ' "$root/console" || fail "the signed launchsvc.exe -d printed no banner"
grep -qx 'main returns' "$record" 2>/dev/null || fail "the double's main did not run under the signed program"

# --- A time-stamp server that cannot be reached (nothing listens on port 1)
# fails the package instead of shipping signatures without a time stamp.
make_package unreachable "${signing[@]}" LAUNCHSVC_SIGN_TIMESTAMP_URL=http://127.0.0.1:1/ &&
  fail "cpack succeeded although the time-stamp server cannot be reached"
grep -qF "osslsigncode could not sign launchsvc.exe" "$root/unreachable.log" ||
  fail "the failed time stamp is not reported"
[ -e "$root/unreachable/$release_archive" ] && fail "a release archive was made without its time stamps"

# --- A wrong password fails the package, and is not shown either.
wrong_password=$("$openssl" rand -hex 24)
printf '%s\n' "$wrong_password" >"$secrets/wrong-password"
make_package wrong "${signing[@]}" LAUNCHSVC_SIGN_PASSWORD_FILE="$secrets/wrong-password" &&
  fail "cpack succeeded with a wrong password"
grep -qF "osslsigncode could not sign launchsvc.exe" "$root/wrong.log" ||
  fail "the failed signing with a wrong password is not reported"
grep -qF -- "$wrong_password" "$root/wrong.log" && fail "the wrong password is in the output"

# --- The password: in no output, in no file of the build tree.
for log in "$root"/*.log; do
  grep -qF -- "$password" "$log" && fail "the password is in the output of $(basename "$log" .log)"
done
leaks=$(grep -rlsF -- "$password" "$build_tree")
[ -z "$leaks" ] || fail "the password is in files of the build tree: $leaks"

[ "$failures" -eq 0 ] && echo "PASS: signing with a throwaway certificate"
exit $((failures != 0))
