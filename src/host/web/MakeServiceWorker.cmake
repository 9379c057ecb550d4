# Writes the page's service worker: its cache is named by the version and a hash of
# the page's files, in the order given.
#   cmake -DPAGE_DIR=... -DVERSION=... -DTEMPLATE=... -DFILES=a,b -P MakeServiceWorker.cmake
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(PAGE_FILE_LIST "'./'")
foreach(file ${FILES})
  file(SHA256 ${PAGE_DIR}/${file} hash)
  string(APPEND hashes "${file} ${hash}\n")
  string(APPEND PAGE_FILE_LIST ", '${file}'")
endforeach()
string(SHA256 digest "${hashes}")
string(SUBSTRING ${digest} 0 16 digest)
set(PAGE_CACHE "littleintro-${VERSION}-${digest}")
configure_file(${TEMPLATE} ${PAGE_DIR}/service-worker.js @ONLY)
