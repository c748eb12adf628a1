:userdoc.
:title.KORVENTA59q
:docprof toc=123.
:h1.KORVENTA59q
:lines align=center.
:elines.
:cgraphic.
:color fc=red.
 Û   Û   ÛßßßÛÛÛ ÛßßßßÛ  ÛÛ    Û Ûßßßßßß ÛßßßßßÛ ßßßÛßßß  ÛßßßÛ  Ûßßßßßß
 ÛÜÜÛÜÜÜ Û    ßÛ ÛÜÜÜÜÛÜ ÛÛ   ÜÛ ÛÜÜÜÜÜÜ ÛÜ    Û    ÛÜ   ÜÛÜÜÜÛÜ ÛÜÜÜÜÜÜ
 ÛÛ    Û Û     Û ÛÛ    Û  Û   Û  ÛÛ      ÛÛ    Û    ÛÛ   ÛÛ    Û      ÛÛ
 ÛÛ    Û ÛÜÜÜÜÜÛ ÛÛ    Û  ÛÜÜÜÛ  ÛÛÜÜÜÜÜ ÛÛ    Û    ÛÛ   ÛÛ    Û ÛÜÜÜÜÛÛ
:color fc=default.
:ecgraphic.
:color fc=default.
:lines align=center.
:elines.
:h1.About KORVENTA program

:artwork align=center name='KORVENTA.BMP'.

:lines align=center.
KORVENTA  Version 5.9q

by Korventa Team

native Linux edition

  Support&colon. see the manual
korventa@example.org 

:elines.
:h1.Overview
:cgraphic.
:color fc=red.
 ÛßßßÛÛÛ ÛÛ    Û Ûßßßßßß ÛßßßßÛ  ÛÛ    Û  Û   Ûßßßßßß Û  Û  Û
 Û    ßÛ ÛÛ   ÜÛ ÛÜÜÜÜÜÜ ÛÜÜÜÜÛÜ ÛÛ   ÜÛ  ÛÜ  ÛÜÜÜÜÜÜ ÛÜ Û  Û
 Û     Û  Û   Û  ÛÛ      ÛÛ    Û  Û   Û   ÛÛ  ÛÛ      ÛÛ Û  Û
 ÛÜÜÜÜÜÛ  ÛÜÜÜÛ  ÛÛÜÜÜÜÜ ÛÛ    Û  ÛÜÜÜÛ   ÛÛ  ÛÛÜÜÜÜÜ ÛÛÜÛÜÜÛ
:color fc=default.
:ecgraphic.
:lines align=center.
list creation date: Sat Jun 15 12&colon.00
:elines.
:cgraphic.
:hp2.
Area     Description                         Files    Bytes
ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ÄÄÄÄÄ ÄÄÄÄÄÄÄÄÄ 
:link reftype=hd refid=A$AREA1234.AREA1234:elink. Long name &amp. three parts                 5       10K
ÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄÄ ÄÄÄÄÄ ÄÄÄÄÄÄÄÄÄ 
                                      Total:     5       10K
:ehp2.
:ecgraphic.
:h1.File List per Area
:lines align=center.
Date flag: new on this system since: :hp8.*:ehp8. = 1 week, :hp8.+:ehp8. = 1 month
:elines.

:p.Continue with filearea:link reftype=hd refid=A$AREA1234. AREA12345 :elink.&colon. Long name &amp. three parts                  
:h2 id=A$AREA1234.AREA12345 - Long name &amp. three parts
:cgraphic.
:color fc=red.
  ÛßßßÛ  ÛßßßßÛ  Ûßßßßßß  ÛßßßÛ    Û  ÛßßßßßÛ ÛßßßßÛ  Û    Û  Ûßßßßßß
 ÜÛÜÜÜÛÜ ÛÜÜÜÜÛÜ ÛÜÜÜÜÜÜ ÜÛÜÜÜÛÜ  ÜÛ        Û  ÜÜÜÜÛÜ Û    Û  ÛÜÜÜÜÜÜ
 ÛÛ    Û ÛÛ    Û ÛÛ      ÛÛ    Û  ÛÛ  ÛÛßßßßß      ÛÛ ÛÜÜÜÜÛÜ      ÛÛ
 ÛÛ    Û ÛÛ    Û ÛÛÜÜÜÜÜ ÛÛ    Û  ÛÛ  ÛÛÜÜÜÜÛ ÛÜÜÜÜÛÛ     ÛÛ  ÛÜÜÜÜÛÛ
:color fc=default.

 :hp2.Long name &amp. three parts:ehp2.
 :hp2.Available: 5 files (10 KB):ehp2.
 :hp2.Newest: A.ZIP  3-04-22 (avail:  3-04-22):ehp2.
:ecgraphic.
:p.(part 1 of 3)
:dl tsize=20 compact.
:hp6.:dthd.Filename:ddhd.Description:ehp6.
:dt.:link refid=F$0 reftype=fn.A.ZIP:elink.
:dd.A file
:dt.:link refid=F$1 reftype=fn.B.ZIP:elink.
:dd.A file
:edl.
:p.Jump to: :link reftype=hd refid=AREA1234P2.
part 2 of 3:elink.
:fn id=F$0.   2K  3-04-22 :efn.
:fn id=F$1.   2K  3-04-22 :efn.
:h3 id=AREA1234P2.AREA12345 - (part 2 of 3)
:p.Long name &amp. three parts (part 2 of 3)
:dl tsize=20 compact.
:hp6.:dthd.Filename:ddhd.Description:ehp6.
:dt.:link refid=F$2 reftype=fn.C.ZIP:elink.
:dd.A file
:dt.:link refid=F$3 reftype=fn.D.ZIP:elink.
:dd.A file
:edl.
:p.Jump to: :link reftype=hd refid=AREA1234P3.
part 3 of 3:elink.
:fn id=F$2.   2K  3-04-22 :efn.
:fn id=F$3.   2K  3-04-22 :efn.
:h3 id=AREA1234P3.AREA12345 - (part 3 of 3)
:p.Long name &amp. three parts (part 3 of 3)
:dl tsize=20 compact.
:hp6.:dthd.Filename:ddhd.Description:ehp6.
:dt.:link refid=F$4 reftype=fn.E.ZIP:elink.
:dd.A file
:edl.
:fn id=F$4.   2K  3-04-22 :efn.
:h1.Epilog
:lines align=center.



  ÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍ 
   This list was created with KORVENTA 5.9q (64-bits)  -  by Korventa Team
                  on Sat Jun 15 12&colon.00 under Linux 6.1
  ÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍÍ 

:elines.
:euserdoc.
