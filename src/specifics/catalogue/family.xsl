<?xml version="1.0" encoding="UTF-8"?>
<!-- The products of one family of the catalogue search's answer (the family whose
     productId is the parameter prodid), one row each, for the seller to choose one. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="html" encoding="UTF-8"/>
<xsl:param name="prodid"/>
<xsl:variable name="spacer" select="'data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7'"/>

<!-- The title, as a link to the product's details where its address is a web address
     (http or https, in any case, blanks around it left out); any other address
     (javascript:, data:, file: ...) would run or open in the page: the title stays text. -->
<xsl:template name="link">
  <xsl:param name="url"/>
  <xsl:param name="text"/>
  <xsl:variable name="address" select="normalize-space($url)"/>
  <xsl:variable name="scheme"
                select="translate(substring-before($address, ':'), 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
  <xsl:choose>
    <xsl:when test="($scheme = 'http' or $scheme = 'https') and starts-with(substring-after($address, ':'), '//')">
      <a href="{$address}" target="_blank"><xsl:value-of select="$text"/></a>
    </xsl:when>
    <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
  </xsl:choose>
</xsl:template>

<xsl:template match="/">
  <html>
    <head>
      <script type="text/javascript">function Subm(id) { document.catlog.setAttribute('prodid', id); document.catlog.submit(); }</script>
    </head>
    <body>
      <form name="catlog" method="post" action="atts.html">
        <table border="0">
          <xsl:for-each select="Kivo/ProductSearchResults/SearchResponses/SearchResponse[@id='1']/AttributeSet/ProductFamily[@productId = $prodid]/ProductChildren/Product">
            <tr>
              <td><input type="radio" name="rdb" prodid="{@id}"/></td>
              <xsl:choose>
                <xsl:when test="@stockPhotoURL != ''">
                  <td align="center"><img src="{@stockPhotoURL}" prodid="{@id}"/></td>
                </xsl:when>
                <xsl:when test="@stockPhotoURL">
                  <td align="center">
                    <table border="0" cellpadding="0" cellspacing="0" width="70" height="70">
                      <tr><td colspan="3" bgcolor="#000000"><img src="{$spacer}" width="70" height="1"/></td></tr>
                      <tr>
                        <td bgcolor="#000000"><img src="{$spacer}" width="1" height="68"/></td>
                        <td align="center" valign="middle" width="68"><font size="1">No stock photo available</font></td>
                        <td bgcolor="#000000"><img src="{$spacer}" width="1" height="68"/></td>
                      </tr>
                      <tr><td colspan="3" bgcolor="#000000"><img src="{$spacer}" width="70" height="1"/></td></tr>
                    </table>
                  </td>
                </xsl:when>
              </xsl:choose>
              <td>&#160;&#160;</td>
              <td><xsl:call-template name="link">
                <xsl:with-param name="url" select="DetailsURL"/>
                <xsl:with-param name="text" select="Attributes/Attribute[Label='Title']/ValueList/Value/ValueLiteral"/>
              </xsl:call-template></td>
            </tr>
          </xsl:for-each>
        </table>
      </form>
    </body>
  </html>
</xsl:template>
</xsl:stylesheet>
